// NavMeshSurface: bakes its scene's mesh after the scene's first frames and before its first ticks,
// from the boxes that are in and the world's sources; its mesh goes with it; a reloaded scene reuses
// the bake.

#include "engine/navigation/nav_mesh_surface.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/content/registry.h"
#include "engine/core/type_table.h"
#include "engine/navigation/navigation_types.h"
#include "nav_world.h"

namespace {

using engine::navigation::NavMeshAgent;
using engine::navigation::NavMeshBox;
using engine::navigation::NavMeshSurface;
using nav_test::Flat;

/// Runs `firstFrame` in its first frame and `tick` in its ticks: a level manager showing the level, a
/// brain sending its agent somewhere.
class Hooks : public engine::Component {
 public:
  std::function<void(Hooks&)> firstFrame, tick;

 protected:
  void OnFirstFrame() override {
    if (firstFrame) firstFrame(*this);
  }
  void OnTick() override {
    if (tick) tick(*this);
  }
};

class NavMeshSurfaceTest : public nav_test::NavWorld {
 protected:
  // The surface's place among first frames comes with its registration.
  NavMeshSurfaceTest() { engine::navigation::RegisterNavigationTypes(registry); }

  NavMeshSurface& Surface(engine::Scene* scene = nullptr) {
    return runtime.CreateObject("navigation", scene).AddComponent<NavMeshSurface>();
  }
  bool WalkableAt(glm::vec3 point) const {
    glm::vec3 onMesh;
    return navigation.SamplePosition(point, {0.05f, 0.3f, 0.05f}, onMesh);
  }

  engine::content::Registry registry{scenes.types};  // the runtime's own table
};

TEST_F(NavMeshSurfaceTest, BakesAfterTheOtherFirstFramesAndBeforeTheFirstTicks) {
  // Created before the level: a surface, an agent waiting for a mesh, and a "level manager" that puts
  // the floor in during its first frame; a "brain" sends the agent off on its first tick.
  NavMeshSurface& surface = Surface();
  NavMeshAgent& agent = Agent("enemy", {-4.0f, 0.0f, 0.0f});
  runtime.CreateObject("level manager").AddComponent<Hooks>().firstFrame = [this](Hooks&) { Floor(); };
  std::vector<bool> sent;
  runtime.CreateObject("brain").AddComponent<Hooks>().tick = [&](Hooks&) {
    sent.push_back(agent.SetDestination({4.0f, 0.0f, 0.0f}));
  };
  EXPECT_FALSE(navigation.HasMesh());
  EXPECT_FALSE(agent.IsOnNavMesh());

  Steps(1);
  EXPECT_EQ(surface.LastBake().error, "");
  EXPECT_TRUE(navigation.HasMesh());
  EXPECT_TRUE(agent.IsOnNavMesh());
  ASSERT_FALSE(sent.empty());
  EXPECT_TRUE(sent.front());
  EXPECT_EQ(Errors() + Warnings(), 0);
}

TEST_F(NavMeshSurfaceTest, GathersActiveEnabledBoxesAndTheWorldsSources) {
  Floor();
  Box("off", {20.0f, -0.5f, 0.0f}, {6.0f, 1.0f, 6.0f}, true).Object().SetActive(false);
  Box("disabled", {-20.0f, -0.5f, 0.0f}, {6.0f, 1.0f, 6.0f}, true).SetEnabled(false);
  Box("pillar", {0.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, false);
  struct Slab : engine::navigation::NavGeometrySource {
    void CollectWalkable(std::vector<glm::vec3>& out) const override {
      engine::navigation::AppendBoxTriangles(glm::mat4(1.0f), {0.0f, -0.5f, 20.0f}, {6.0f, 1.0f, 6.0f}, out);
    }
    void CollectObstacles(std::vector<glm::vec3>&) const override {}
  } slab;
  navigation.AddGeometrySource(slab);
  Surface();
  Steps(1);
  EXPECT_TRUE(WalkableAt({5.0f, 0.0f, 5.0f}));
  EXPECT_FALSE(WalkableAt({0.0f, 0.0f, 0.0f}));    // the pillar
  EXPECT_FALSE(WalkableAt({20.0f, 0.0f, 0.0f}));   // inactive
  EXPECT_FALSE(WalkableAt({-20.0f, 0.0f, 0.0f}));  // disabled
  EXPECT_TRUE(WalkableAt({0.0f, 0.0f, 20.0f}));    // from the world's source
  navigation.RemoveGeometrySource(slab);
}

TEST_F(NavMeshSurfaceTest, ItsMeshGoesWithItButNotAnotherSurfacesMesh) {
  Floor();
  NavMeshSurface& first = Surface();
  Steps(1);
  ASSERT_TRUE(navigation.HasMesh());
  NavMeshSurface& second = Surface();
  second.agentRadius = 0.3f;  // another mesh
  Steps(1);
  ASSERT_EQ(navigation.Mesh(), second.LastBake().mesh);

  first.SetEnabled(false);
  EXPECT_TRUE(navigation.HasMesh());
  second.SetEnabled(false);
  EXPECT_FALSE(navigation.HasMesh());
  // Enabled again, it bakes again, from the cache.
  second.SetEnabled(true);
  EXPECT_TRUE(navigation.HasMesh());
  EXPECT_TRUE(second.LastBake().fromCache);
  runtime.Destroy(second.Object());
  Steps(1);
  EXPECT_FALSE(navigation.HasMesh());
}

TEST_F(NavMeshSurfaceTest, AReloadedLevelReusesItsBakeAndItsAgentsWalk) {
  scenes.Add("Level", [this](engine::Runtime&, engine::Scene& scene) {
    Floor(20.0f, &scene);
    Box("wall", {0.0f, 1.0f, 0.0f}, {1.0f, 2.0f, 8.0f}, false, &scene);
    runtime.CreateObject("navigation", &scene).AddComponent<NavMeshSurface>();
    Agent("enemy", {-5.0f, 0.0f, 0.0f}, &scene).stoppingDistance = 1.0f;
  });
  ASSERT_TRUE(runtime.Boot());
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(testing::Message() << "run " << run);
    Steps(1);
    NavMeshSurface* surface = runtime.FindComponent<NavMeshSurface>();
    NavMeshAgent* enemy = runtime.FindComponent<NavMeshAgent>();
    ASSERT_TRUE(surface && enemy);
    EXPECT_EQ(surface->LastBake().error, "");
    EXPECT_EQ(surface->LastBake().fromCache, run > 0);
    EXPECT_EQ(navigation.AgentCount(), 1);
    ASSERT_TRUE(enemy->SetDestination({5.0f, 0.0f, 0.0f}));
    Steps(6 * 60);
    EXPECT_LT(Flat(enemy->Object().Position(), {5.0f, 0.0f, 0.0f}), enemy->stoppingDistance + 0.01f);
    ASSERT_TRUE(runtime.LoadScene("Level"));
    Steps(1);  // the old level goes at the end of this frame
    EXPECT_EQ(navigation.RegisteredAgentCount(), 1);
  }
  EXPECT_EQ(navigation.Cache().Misses(), 1);
  EXPECT_EQ(navigation.RecastBakes(), 1);
  EXPECT_EQ(Errors() + Warnings(), 0);
}

TEST_F(NavMeshSurfaceTest, SaysWhyWhenThereIsNothingToBake) {
  NavMeshSurface& surface = Surface();
  surface.cellSize = 0.0f;
  Floor();
  Steps(1);
  EXPECT_FALSE(navigation.HasMesh());
  EXPECT_EQ(Errors(), 1);
  EXPECT_TRUE(capture.Contains("'navigation'"));
  EXPECT_TRUE(capture.Contains("cell size"));
  runtime.Destroy(*runtime.Find("floor"));
  Steps(1);
  surface.cellSize = 0.125f;
  surface.Bake();
  EXPECT_EQ(Errors(), 2);
  EXPECT_TRUE(capture.Contains("no walkable geometry"));
}

// Whatever the content or code sets, the bake refuses a grid Recast cannot hold before calling it:
// one error, no mesh, and the frames go on.
TEST_F(NavMeshSurfaceTest, RefusesAGridRecastCannotHold) {
  struct Case {
    const char* what;
    float cellSize;
    float floorSide;
    const char* reason;
  };
  // clang-format off
  const Case cases[] = {
      {"cells of 1e6 m",      1e6f,   20.0f, "the grid is empty"},
      {"a floor of 1e30 m",   0.25f,  1e30f, "raise the cell size"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int errorsBefore = Errors();
    NavMeshSurface& surface = Surface();
    surface.cellSize = c.cellSize;
    Floor(c.floorSide);
    Steps(3);
    EXPECT_FALSE(navigation.HasMesh());
    EXPECT_EQ(Errors(), errorsBefore + 1);
    EXPECT_TRUE(capture.Contains(c.reason));
    runtime.Destroy(surface.Object());
    runtime.Destroy(*runtime.Find("floor"));
    Steps(1);
  }
}

}  // namespace
