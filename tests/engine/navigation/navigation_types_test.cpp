// The navigation types as content authors them: a level with a floor, a wall, a surface and an enemy's
// agent, read, built, baked and walked; the agent's live state as the game probe shows it.

#include "engine/navigation/navigation_types.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/content/content_library.h"
#include "engine/content/registry.h"
#include "nav_world.h"
#include "support/temp_dir.h"

namespace {

using engine::navigation::NavMeshAgent;
using engine::navigation::NavMeshBox;
using engine::navigation::NavMeshSurface;
using nav_test::Flat;
using testing::IsEmpty;

// Checks the navigation components from authored JSON to a walking enemy. The fixture writes this
// level and a build list into a temporary folder, the content library loads them through the
// registry, and a second runtime boots the level with a navigation world of its own. Its surface
// bakes in the first frame, so the enemy gets its destination after that step. The live state test
// leaves the level alone and builds its floor in code on the inherited runtime.
constexpr const char* kLevel = R"({
  "objects": [
    { "name": "Floor", "position": [0, -0.5, 0],
      "components": [ { "type": "NavMeshBox", "size": [20, 1, 20] } ] },
    { "name": "Wall", "position": [0, 1, 0],
      "components": [ { "type": "NavMeshBox", "center": [0, 0, 0.5], "size": [1, 2, 8], "walkable": false } ] },
    { "name": "Navigation",
      "components": [ { "type": "NavMeshSurface", "agentRadius": 0.4, "agentHeight": 1.8, "maxClimb": 0.3,
                        "maxSlope": 40, "cellSize": 0.1, "cellHeight": 0.05 } ] },
    { "name": "Enemy", "position": [-5, 0, 0],
      "components": [ { "type": "NavMeshAgent", "speed": 2.5, "angularSpeed": 240, "acceleration": 12,
                        "stoppingDistance": 1.5, "radius": 0.4, "height": 1.8, "autoBraking": false,
                        "updateRotation": false, "isStopped": false } ] }
  ]
})";

class NavigationTypes : public nav_test::NavWorld {
 protected:
  // Types are registered and files written before a test calls LoadAll, which needs both.
  // Installing on the level's runtime here puts the world in place before Boot builds the scene.
  NavigationTypes() {
    engine::navigation::RegisterNavigationTypes(registry);
    arena_test::WriteText(dir / "build.json", R"({ "scenes": ["Level"] })");
    std::filesystem::create_directories(dir / "scenes");
    arena_test::WriteText(dir / "scenes" / "Level.json", kLevel);
    levelNavigation.Install(level);
  }

  // Declaration order matters from here down: the library is built from the folder and the
  // registry, and the runtime from the library. Members are destroyed in reverse, so the runtime
  // tears its scene down while the world and the library still exist.
  engine::content::Registry registry;
  arena_test::TempDir dir{"arena-navigation-content"};
  engine::content::ContentLibrary library{dir.Path(), registry};
  // The authored level runs on a runtime of its own, with its own world.
  engine::navigation::NavigationWorld levelNavigation;
  engine::Runtime level{{clock, platform, log, &library}};
};

TEST_F(NavigationTypes, HelloAuthoredLevelBakesAndItsEnemyWalksAroundTheWall) {
  std::vector<engine::content::ContentError> errors = library.LoadAll();
  // The message is evaluated only when the assertion fails, so front() is not called on an empty
  // list.
  ASSERT_THAT(errors, IsEmpty()) << errors.front().ToString();
  ASSERT_TRUE(level.Boot());

  auto* surface = level.Find("Navigation")->GetComponent<NavMeshSurface>();
  auto* agent = level.Find("Enemy")->GetComponent<NavMeshAgent>();
  auto* wall = level.Find("Wall")->GetComponent<NavMeshBox>();
  ASSERT_TRUE(surface && agent && wall);
  EXPECT_FALSE(wall->walkable);
  EXPECT_EQ(wall->center, glm::vec3(0.0f, 0.0f, 0.5f));
  // Positional, in the order agent radius, height, climb, slope, cell size, cell height, with the
  // values of the authored surface.
  const engine::navigation::NavMeshSettings settings{0.4f, 1.8f, 0.3f, 40.0f, 0.1f, 0.05f};
  EXPECT_EQ(surface->Settings(), settings);
  EXPECT_FLOAT_EQ(agent->speed, 2.5f);
  EXPECT_FLOAT_EQ(agent->angularSpeed, 240.0f);
  EXPECT_FLOAT_EQ(agent->acceleration, 12.0f);
  EXPECT_FLOAT_EQ(agent->stoppingDistance, 1.5f);
  EXPECT_FLOAT_EQ(agent->radius, 0.4f);
  EXPECT_FLOAT_EQ(agent->height, 1.8f);
  EXPECT_FALSE(agent->autoBraking);
  EXPECT_FALSE(agent->updateRotation);

  level.Step();  // the surface bakes in its first frame
  ASSERT_TRUE(levelNavigation.HasMesh());
  EXPECT_EQ(levelNavigation.Mesh()->settings, settings);
  ASSERT_TRUE(agent->SetDestination({5.0f, 0.0f, 0.0f}));
  // Eight seconds of frames. The wall spans z from -3.5 to 4.5, so the shorter way round passes
  // its negative end: about 13 m, or some 5 s at 2.5 m/s.
  for (int i = 0; i < 8 * 60; ++i) level.Step();
  EXPECT_LE(Flat(agent->Object().Position(), {5.0f, 0.0f, 0.0f}), agent->stoppingDistance + 0.01f);
  EXPECT_EQ(Errors() + Warnings(), 0);
}

TEST_F(NavigationTypes, AgentLiveStateReadsAsJson) {
  Floor();
  Bake();
  NavMeshAgent& agent = Agent("walker", {-3.0f, 0.0f, 0.0f});
  const auto* type = registry.FindComponent("NavMeshAgent");
  ASSERT_TRUE(type && type->liveState);
  nlohmann::json state;
  // Nothing has been asked of the agent yet, so it stands on the mesh with no path.
  type->liveState(agent, state);
  EXPECT_EQ(state["remainingDistance"], 0);
  EXPECT_EQ(state["hasPath"], false);
  EXPECT_EQ(state["pathStatus"], "Invalid");
  EXPECT_EQ(state["isOnNavMesh"], true);

  ASSERT_TRUE(agent.SetDestination({3.0f, 0.0f, 0.0f}));
  // Emptied before each read, so a value left from the last one cannot pass for a new one.
  state = {};
  type->liveState(agent, state);
  EXPECT_TRUE(state["remainingDistance"].is_null());  // not known while the path is pending
  EXPECT_EQ(state["pathPending"], true);

  // Half a second: long enough for the path to be found and the agent to be moving, too short to
  // cover 6 m.
  Steps(30);
  state = {};
  type->liveState(agent, state);
  EXPECT_NEAR(state["remainingDistance"].get<float>(), agent.RemainingDistance(), 1e-6f);
  EXPECT_EQ(state["pathStatus"], "Complete");
  ASSERT_EQ(state["destination"].size(), 3u);
  EXPECT_NEAR(state["destination"][0].get<float>(), 3.0f, 1e-3f);
  EXPECT_NEAR(state["velocity"][0].get<float>(), agent.Velocity().x, 1e-6f);
  EXPECT_GT(state["velocity"][0].get<float>(), 1.0f);
}

}  // namespace
