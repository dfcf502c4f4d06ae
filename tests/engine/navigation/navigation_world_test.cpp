// NavigationWorld: installing it, baking and loading meshes (with the cache, in memory and in the
// platform's cache folder), agents moving between meshes, queries, crowd capacity and growth, and
// stepping only with game time.

#include "engine/navigation/navigation_world.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/navigation/nav_geometry.h"
#include "nav_world.h"
#include "support/temp_dir.h"

namespace {

using engine::navigation::AppendBoxTriangles;
using engine::navigation::NavGeometry;
using engine::navigation::NavigationWorld;
using engine::navigation::NavMeshAgent;
using engine::navigation::NavMeshSettings;
using nav_test::Flat;
using nav_test::kFrame;

// Drives the navigation world directly and through agents. Bake turns geometry into a mesh, or
// takes it from the cache, and loads it; registered agents then join the crowd, and each tick with
// time in it moves them. The tests on this fixture share its ready-made runtime and world. Those
// about capacity, cache folders, crowd growth and lifetime build their own, because they need a
// chosen limit, several runs side by side, or a different order of destruction.
class NavigationWorldTest : public nav_test::NavWorld {};

/// A square floor `side` metres across, its top at y = 0.
NavGeometry FloorGeometry(float side, glm::vec3 center = glm::vec3(0.0f)) {
  NavGeometry geometry;
  // The box is 1 m high and its centre is lowered by half of that, so the top lies at center.y.
  AppendBoxTriangles(glm::mat4(1.0f), center + glm::vec3(0.0f, -0.5f, 0.0f), {side, 1.0f, side}, geometry.walkable);
  return geometry;
}

TEST_F(NavigationWorldTest, HelloAnAgentWalksAcrossABakedFloor) {
  // The world is installed on the runtime (the fixture did: navigation.Install(runtime)). A level: a
  // floor, baked through a surface component.
  Box("floor", {0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f}, true);
  // Called directly, the bake happens at once instead of waiting for the surface's first frame.
  runtime.CreateObject("navigation").AddComponent<engine::navigation::NavMeshSurface>().Bake();
  ASSERT_TRUE(navigation.HasMesh());

  // An agent walks to a destination and stops there.
  NavMeshAgent& agent = Agent("walker", {-5.0f, 0.0f, 0.0f});
  agent.speed = 4.0f;
  ASSERT_TRUE(agent.SetDestination({5.0f, 0.0f, 0.0f}));
  // Four seconds for 10 m at 4 m/s: 2.5 s at full speed, and the rest for speeding up and braking.
  Steps(4 * 60);
  EXPECT_LT(Flat(agent.Object().Position(), {5.0f, 0.0f, 0.0f}), 0.01f);
  EXPECT_FALSE(agent.PathPending());
  EXPECT_LT(agent.RemainingDistance(), 0.01f);
  EXPECT_EQ(Errors() + Warnings(), 0);
}

TEST_F(NavigationWorldTest, BakesOnceForTheSameGeometryAndSettings) {
  const NavGeometry floor = FloorGeometry(12.0f);
  auto first = navigation.Bake(floor, NavMeshSettings{});
  ASSERT_EQ(first.error, "");
  EXPECT_FALSE(first.fromCache);
  EXPECT_GT(first.milliseconds, 0.0);

  auto again = navigation.Bake(floor, NavMeshSettings{});
  EXPECT_TRUE(again.fromCache);
  // The same pointer, not an equal copy: the cached mesh itself is handed out.
  EXPECT_EQ(again.mesh, first.mesh);
  EXPECT_EQ(navigation.Mesh(), first.mesh);

  struct Change {
    const char* what;
    NavGeometry geometry;
    NavMeshSettings settings;
  };
  // Each change below differs from the first bake in one respect, so a cache key that left that
  // respect out would show up as a false hit.
  NavMeshSettings wider;
  wider.agentRadius = 0.8f;
  NavMeshSettings finer;
  finer.cellSize = 0.1f;
  NavGeometry withWall = floor;
  AppendBoxTriangles(glm::mat4(1.0f), {0.0f, 1.0f, 0.0f}, {1.0f, 2.0f, 4.0f}, withWall.obstacles);
  const Change changes[] = {
      {"agent radius", floor, wider},
      {"cell size", floor, finer},
      {"an obstacle added", withWall, NavMeshSettings{}},
      {"the floor moved", FloorGeometry(12.0f, {0.5f, 0.0f, 0.0f}), NavMeshSettings{}},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    // Four further bakes pass through the cache, and the first must still be there after them.
    auto baked = navigation.Bake(c.geometry, c.settings);
    ASSERT_EQ(baked.error, "");
    EXPECT_FALSE(baked.fromCache);
    EXPECT_NE(baked.mesh, first.mesh);
  }
  // The first bake is still cached.
  EXPECT_TRUE(navigation.Bake(floor, NavMeshSettings{}).fromCache);
}

TEST_F(NavigationWorldTest, AgentsMoveOntoANewMeshAndWaitWithoutOne) {
  ASSERT_EQ(navigation.Bake(FloorGeometry(20.0f), NavMeshSettings{}).error, "");
  NavMeshAgent& agent = Agent("walker", {-6.0f, 0.0f, 0.0f});
  const glm::vec3 destination{6.0f, 0.0f, 0.0f};
  ASSERT_TRUE(agent.SetDestination(destination));
  // Half a second of walking, so the mesh is taken away while the agent is under way.
  Steps(30);
  const std::uint32_t version = navigation.MeshVersion();

  navigation.ClearMesh();
  EXPECT_FALSE(navigation.HasMesh());
  // Clearing counts as a change of mesh, so whoever compares versions notices that it is gone.
  EXPECT_NE(navigation.MeshVersion(), version);
  EXPECT_FALSE(agent.IsOnNavMesh());
  // Out of the crowd but still registered, which is how the next bake finds the agent again.
  EXPECT_EQ(navigation.AgentCount(), 0);
  EXPECT_EQ(navigation.RegisteredAgentCount(), 1);
  const glm::vec3 waitedAt = agent.Object().Position();
  Steps(30);
  EXPECT_EQ(agent.Object().Position(), waitedAt);

  // A floor raised by 1 m: the agent is placed on it where it stood and walks on to its destination.
  NavGeometry raised;
  // Centred at y = 0.5 and 1 m high, so the ground is now at y = 1.
  AppendBoxTriangles(glm::mat4(1.0f), {0.0f, 0.5f, 0.0f}, {20.0f, 1.0f, 20.0f}, raised.walkable);
  ASSERT_EQ(navigation.Bake(raised, NavMeshSettings{}).error, "");
  EXPECT_TRUE(agent.IsOnNavMesh());
  EXPECT_NEAR(agent.Object().Position().y, 1.0f, nav_test::kHeightTolerance);
  // Only the height changes when the agent is placed on the new mesh; it does not jump sideways.
  EXPECT_LT(Flat(agent.Object().Position(), waitedAt), 1e-3f);
  // No new SetDestination: the agent kept its destination while there was no mesh. The comparison
  // is horizontal because that point still has y = 0, 1 m below the new floor.
  Steps(5 * 60);
  EXPECT_LT(Flat(agent.Object().Position(), destination), 0.01f);
}

TEST_F(NavigationWorldTest, SamplePositionFindsTheNearestPointWithinReach) {
  glm::vec3 unused;
  // Without a mesh the query answers false rather than failing.
  EXPECT_FALSE(navigation.SamplePosition({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, unused));
  ASSERT_EQ(navigation.Bake(FloorGeometry(10.0f), NavMeshSettings{}).error, "");
  struct Case {
    glm::vec3 point, extents;
    bool found;
    glm::vec3 expected;
  };
  // The mesh stops one agent radius short of the floor's edge, so that an agent's centre can stand
  // anywhere on it.
  const float edge = 5.0f - NavMeshSettings{}.agentRadius;
  // Extents are half sizes, reaching both ways from the point. From x = 6 a reach of 2 gets to x =
  // 4 and finds the edge, while 0.5 gets to 5.5 and misses the floor, which ends at 5. From y = 3
  // a reach of 1 stops at 2, above the mesh.
  const Case cases[] = {
      {{1.0f, 0.0f, 2.0f}, {0.5f, 0.5f, 0.5f}, true, {1.0f, 0.0f, 2.0f}},
      {{1.0f, 1.5f, 2.0f}, {0.5f, 2.0f, 0.5f}, true, {1.0f, 0.0f, 2.0f}},
      {{6.0f, 0.0f, 0.0f}, {2.0f, 1.0f, 2.0f}, true, {edge, 0.0f, 0.0f}},
      {{6.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.5f}, false, {}},
      {{1.0f, 3.0f, 2.0f}, {0.5f, 1.0f, 0.5f}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y << ", " << c.point.z);
    // Starts far from any expected point, so a query that reports success without writing its
    // result fails the checks below.
    glm::vec3 onMesh(-100.0f);
    EXPECT_EQ(navigation.SamplePosition(c.point, c.extents, onMesh), c.found);
    if (c.found) {
      EXPECT_LT(Flat(onMesh, c.expected), nav_test::kEdgeTolerance);
      EXPECT_NEAR(onMesh.y, 0.0f, nav_test::kHeightTolerance);
    }
  }
}

TEST_F(NavigationWorldTest, StepsOnlyWithGameTime) {
  ASSERT_EQ(navigation.Bake(FloorGeometry(20.0f), NavMeshSettings{}).error, "");
  NavMeshAgent& agent = Agent("walker", {-6.0f, 0.0f, 0.0f});
  ASSERT_TRUE(agent.SetDestination({6.0f, 0.0f, 0.0f}));
  const glm::vec3 start = agent.Object().Position();
  // A tick of no time, as in a paused game, does not even work on the path request, which stays
  // pending.
  navigation.Tick(0.0f);
  EXPECT_TRUE(agent.PathPending());
  EXPECT_EQ(agent.Object().Position(), start);
  // Twice the time goes twice as far (once up to speed: 3.5 m/s reached within 0.5 s).
  navigation.Tick(0.5f);
  // Measured from here, after the long tick, so that speeding up does not blur the comparison.
  const glm::vec3 a = agent.Object().Position();
  navigation.Tick(kFrame);
  const glm::vec3 b = agent.Object().Position();
  navigation.Tick(2.0f * kFrame);
  const glm::vec3 c = agent.Object().Position();
  // At 3.5 m/s one frame covers about 0.058 m and the double tick about 0.117 m.
  EXPECT_NEAR(Flat(c, b), 2.0f * Flat(b, a), 1e-3f);
  EXPECT_NEAR(Flat(b, a), agent.speed * kFrame, 1e-3f);
}

TEST_F(NavigationWorldTest, GeometrySourcesAreGatheredUntilRemoved) {
  struct Source : engine::navigation::NavGeometrySource {
    glm::vec3 center{0.0f};
    void CollectWalkable(std::vector<glm::vec3>& out) const override {
      AppendBoxTriangles(glm::mat4(1.0f), center, {4.0f, 1.0f, 4.0f}, out);
    }
    void CollectObstacles(std::vector<glm::vec3>& out) const override {
      AppendBoxTriangles(glm::mat4(1.0f), center + glm::vec3(0.0f, 1.0f, 0.0f), {1.0f, 1.0f, 1.0f}, out);
    }
  } a, b;
  // Its floor spans x from 8 to 12 and the other's from -2 to 2, so a vertex tells which source it
  // came from.
  b.center = {10.0f, 0.0f, 0.0f};
  navigation.AddGeometrySource(a);
  navigation.AddGeometrySource(b);
  navigation.AddGeometrySource(a);  // once only
  NavGeometry gathered;
  navigation.CollectGeometry(gathered);
  // A box is 12 triangles of 3 vertices, 36 in all. Two boxes give 72; had the repeated source
  // been gathered twice, there would be 108.
  EXPECT_EQ(gathered.walkable.size(), 2u * 36u);
  EXPECT_EQ(gathered.obstacles.size(), 2u * 36u);
  navigation.RemoveGeometrySource(a);
  // Emptied so that the next counts are of the second gathering alone.
  gathered.Clear();
  navigation.CollectGeometry(gathered);
  ASSERT_EQ(gathered.walkable.size(), 36u);
  EXPECT_GT(gathered.walkable.front().x, 5.0f);
  // The sources are locals and end before the fixture's world does, so this one is taken out while
  // it still exists.
  navigation.RemoveGeometrySource(b);
}

TEST(NavigationWorldCapacity, AgentsBeyondTheCrowdsCapacityAreRefusedWithAnError) {
  engine::CaptureLogSink capture;
  engine::Log log;
  log.AddSink(capture);
  engine::FixedStepClock clock{kFrame};
  engine::TestPlatform platform;
  // Room for two agents, so the third one spawned is the one refused.
  NavigationWorld navigation(2);
  engine::Runtime runtime{{clock, platform, log, nullptr}};
  navigation.Install(runtime);
  ASSERT_EQ(navigation.Bake(FloorGeometry(20.0f), NavMeshSettings{}).error, "");
  auto spawn = [&](float x) -> NavMeshAgent& {
    engine::SceneObject& object = runtime.CreateObject("agent");
    object.localPosition = {x, 0.0f, 0.0f};
    // Added after the position is set: the agent joins the crowd as soon as the component is
    // added, and has to be placed where it stands.
    return object.AddComponent<NavMeshAgent>();
  };
  NavMeshAgent& first = spawn(-2.0f);
  spawn(0.0f);
  NavMeshAgent& third = spawn(2.0f);
  EXPECT_EQ(navigation.AgentCount(), 2);
  // Refusal leaves the component in place but outside the crowd, with one error logged.
  EXPECT_FALSE(third.IsOnNavMesh());
  EXPECT_EQ(capture.CountLevel(engine::LogLevel::Error), 1);
  EXPECT_TRUE(capture.Contains("full"));
  // A place comes free when an agent leaves; the refused one takes it when it is enabled again.
  first.SetEnabled(false);
  // Already enabled, it would not ask for a place again by itself; switching it off and on makes
  // it join anew.
  third.SetEnabled(false);
  third.SetEnabled(true);
  EXPECT_TRUE(third.IsOnNavMesh());
  EXPECT_EQ(navigation.AgentCount(), 2);
}

/// A runtime with a navigation world on a test platform whose cache folder is `cache`.
struct CachedRun {
  // The folder is set before Install, so the world finds it on the platform when it is installed.
  explicit CachedRun(const std::filesystem::path& cache) {
    log.AddSink(capture);
    platform.cacheDir = cache;
    navigation.Install(runtime);
  }
  engine::CaptureLogSink capture;
  engine::Log log;
  engine::FixedStepClock clock{kFrame};
  engine::TestPlatform platform;
  NavigationWorld navigation;
  // Declared last and so destroyed first: its agents leave the world while that still exists.
  engine::Runtime runtime{{clock, platform, log, nullptr}};
};

TEST(NavigationWorldCache, ALaterRunOnTheSameCacheFolderCallsRecastNoMore) {
  arena_test::TempDir dir;
  const NavGeometry floor = FloorGeometry(12.0f);
  // Kept outside the first run's scope, so its bytes can be compared after that run and its cache
  // are gone.
  std::vector<unsigned char> firstTile;
  {
    CachedRun first(dir.Path());
    const auto baked = first.navigation.Bake(floor, NavMeshSettings{});
    ASSERT_EQ(baked.error, "");
    EXPECT_FALSE(baked.fromCache);
    EXPECT_EQ(first.navigation.RecastBakes(), 1);
    firstTile = baked.mesh->tile;
    // The second bake in the same run comes from the cache, and the count of Recast bakes stays at
    // 1.
    EXPECT_TRUE(first.navigation.Bake(floor, NavMeshSettings{}).fromCache);
    EXPECT_EQ(first.navigation.RecastBakes(), 1);
    EXPECT_TRUE(std::filesystem::exists(first.navigation.Cache().FileFor(baked.mesh->key)));
    EXPECT_EQ(first.navigation.Cache().Folder(), dir / "navigation");
  }
  // A later run: from the file, byte for byte, and an agent walks across it.
  auto bakeAndWalk = [&](CachedRun& run, bool fromFile, int recastBakes) {
    // Which source is expected depends on the run: a good file gives fromFile and no Recast bake,
    // a damaged one the opposite. The tile must equal the first run's either way.
    const auto bake = run.navigation.Bake(floor, NavMeshSettings{});
    ASSERT_EQ(bake.error, "");
    EXPECT_EQ(bake.fromFile, fromFile);
    EXPECT_EQ(run.navigation.RecastBakes(), recastBakes);
    EXPECT_EQ(bake.mesh->tile, firstTile);
    engine::SceneObject& object = run.runtime.CreateObject("walker");
    object.localPosition = glm::vec3(-4.0f, 0.0f, 0.0f);
    ASSERT_TRUE(object.AddComponent<NavMeshAgent>().SetDestination({4.0f, 0.0f, 0.0f}));
    for (int i = 0; i < 4 * 60; ++i) run.runtime.Step();
    EXPECT_LT(Flat(object.Position(), {4.0f, 0.0f, 0.0f}), 0.01f);
  };
  CachedRun next(dir.Path());
  bakeAndWalk(next, true, 0);
  // Reading a good file logs nothing at all.
  EXPECT_EQ(next.capture.lines.size(), 0u);

  // A damaged file is baked again, with one warning, and the game plays on the fresh bake.
  for (const auto& entry : std::filesystem::directory_iterator(dir / "navigation"))
    arena_test::WriteText(entry.path(), arena_test::ReadText(entry.path()).substr(0, 100));
  // A new run, because the one before already holds the mesh in memory and would not look at the
  // shortened file.
  CachedRun damaged(dir.Path());
  bakeAndWalk(damaged, false, 1);
  EXPECT_EQ(damaged.capture.CountLevel(engine::LogLevel::Warning), 1);
  EXPECT_EQ(damaged.capture.lines.size(), 1u);
  // Reads from the file again, which shows that the run before replaced the damaged one with its
  // fresh bake.
  CachedRun after(dir.Path());
  bakeAndWalk(after, true, 0);
}

TEST(NavigationWorldCrowd, GrowsWithItsAgentsAndTheyWalkOnAsIfItHadBeenLargeFromTheStart) {
  // The same 24 agents walking to the same places; in one world the last 8 join a crowd sized for 16
  // and it grows under way, in the other the crowd was sized for all of them from the start (they
  // joined when the mesh loaded and left again). Slot for slot and state for state, both walk alike.
  constexpr int kFirst = 16;
  // More than the 16 places of the smaller crowd and fewer than the 32 of the larger, so one
  // growth is enough.
  constexpr int kAll = 24;
  struct Run {
    engine::Log log;
    engine::FixedStepClock clock{kFrame};
    engine::TestPlatform platform;
    NavigationWorld navigation;
    engine::Runtime runtime{{clock, platform, log, nullptr}};
    std::vector<NavMeshAgent*> agents;
    Run() { navigation.Install(runtime); }
    // Places agents on a grid of six columns, 1.5 m apart. Agent 7 is in column 1 of row 1, at x =
    // -6.5 and z = -4.5. Both worlds use the same formula, so their starts are identical.
    NavMeshAgent& Spawn(int i) {
      engine::SceneObject& object = runtime.CreateObject("agent");
      object.localPosition =
          glm::vec3(-8.0f + static_cast<float>(i % 6) * 1.5f, 0.0f, -6.0f + static_cast<float>(i / 6) * 1.5f);
      return object.AddComponent<NavMeshAgent>();
    }
    // Agent 7 goes to x = 8 - 3 = 5 and z = 6 - 2 = 4. The pairs repeat after 20 agents, so agents
    // 0 and 20 share a destination and the crowd has to make room.
    void Walk(int i) {
      ASSERT_TRUE(agents[static_cast<std::size_t>(i)]->SetDestination(
          {8.0f - static_cast<float>(i % 4), 0.0f, 6.0f - static_cast<float>(i % 5)}));
    }
    void Steps(int frames) {
      for (int f = 0; f < frames; ++f) runtime.Step();
    }
  };
  Run grown;
  ASSERT_EQ(grown.navigation.Bake(FloorGeometry(20.0f), NavMeshSettings{}).error, "");
  for (int i = 0; i < kFirst; ++i) grown.agents.push_back(&grown.Spawn(i));
  Run sized;
  // Spawned before there is a mesh, so all 24 wait and the crowd is sized for them together when
  // the bake loads it.
  for (int i = 0; i < kAll; ++i) sized.agents.push_back(&sized.Spawn(i));
  ASSERT_EQ(sized.navigation.Bake(FloorGeometry(20.0f), NavMeshSettings{}).error, "");
  // The last eight leave again, but the crowd keeps its 32 places. Both worlds now have the same
  // 16 agents walking and differ only in capacity.
  for (int i = kFirst; i < kAll; ++i) sized.agents[static_cast<std::size_t>(i)]->SetEnabled(false);
  EXPECT_EQ(grown.navigation.CrowdCapacity(), kFirst);
  EXPECT_EQ(sized.navigation.CrowdCapacity(), 32);

  for (Run* run : {&grown, &sized}) {
    for (int i = 0; i < kFirst; ++i) run->Walk(i);
    // Three quarters of a second, so the crowd grows while its agents are in motion and their
    // state has to be carried over.
    run->Steps(45);
  }
  // The newcomers join in the same order in both worlds, spawned in one and enabled in the other,
  // so that each gets the same slot. Another order could change how agents affect one another.
  for (int i = kFirst; i < kAll; ++i) grown.agents.push_back(&grown.Spawn(i));
  for (int i = kFirst; i < kAll; ++i) sized.agents[static_cast<std::size_t>(i)]->SetEnabled(true);
  EXPECT_EQ(grown.navigation.CrowdCapacity(), 32);
  for (Run* run : {&grown, &sized}) {
    for (int i = kFirst; i < kAll; ++i) run->Walk(i);
    run->Steps(120);
  }
  EXPECT_EQ(grown.navigation.AgentCount(), kAll);
  for (int i = 0; i < kAll; ++i) {
    SCOPED_TRACE(i);
    const auto& a = *grown.agents[static_cast<std::size_t>(i)];
    const auto& b = *sized.agents[static_cast<std::size_t>(i)];
    // Compared exactly, without a tolerance: growing must not disturb the state by even a rounding
    // error.
    EXPECT_EQ(a.Object().Position(), b.Object().Position());
    EXPECT_EQ(a.Velocity(), b.Velocity());
    EXPECT_EQ(a.RemainingDistance(), b.RemainingDistance());
  }
}

TEST(NavigationWorldLifetime, AWorldDestroyedFirstLeavesItsAgentsUnlinked) {
  engine::Log log;
  engine::FixedStepClock clock{kFrame};
  engine::TestPlatform platform;
  engine::Runtime runtime{{clock, platform, log, nullptr}};
  // Made after the runtime and held by pointer, so the test can end the world while the runtime
  // and its agent live on, the reverse of the order used elsewhere.
  auto navigation = std::make_unique<NavigationWorld>();
  navigation->Install(runtime);
  ASSERT_EQ(navigation->Bake(FloorGeometry(10.0f), NavMeshSettings{}).error, "");
  NavMeshAgent& agent = runtime.CreateObject("agent").AddComponent<NavMeshAgent>();
  ASSERT_TRUE(agent.IsOnNavMesh());
  navigation.reset();
  // The world takes itself off the runtime as it goes, so a lookup gives null instead of a
  // dangling pointer.
  EXPECT_EQ(runtime.Module<NavigationWorld>(), nullptr);
  EXPECT_FALSE(agent.IsOnNavMesh());
  // With no world to ask, the request is refused and reported by the return value.
  EXPECT_FALSE(agent.SetDestination({1.0f, 0.0f, 1.0f}));
  agent.SetEnabled(false);  // leaves nothing: no world to leave
}

}  // namespace
