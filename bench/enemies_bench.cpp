// Frame cost of a level with 1,000 enemies built from the game's own grunt, patrolling their routes
// and chasing a player who walks a loop through them: brains, navigation agents, animators, health
// bars, attack volumes and the player's overlap query, one whole runtime frame. Against it, a bare
// Detour crowd of the same 1,000 agents on the same mesh stepped with dtCrowd::update and patrolled
// by a plain loop. The ratio of the two (counter "x bare crowd" of BM_EnemiesFrameOverBareCrowd,
// which steps both in turns) should stay at or below 1.5, and a settled frame should allocate nothing.

#include <benchmark/benchmark.h>

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/content/content_library.h"
#include "engine/content/registry.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/core/runtime.h"
#include "engine/navigation/crowd_config.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/navigation_world.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "game/ai/state.h"
#include "game/ai/state_controller.h"
#include "game/flow/level_manager.h"
#include "game/game_types.h"
#include "game/services/firebase_object.h"
#include "game/state/game_manager.h"
#include "bare_crowd.h"
#include "pillar_field.h"
// Counts every allocation of the program; the counter is read around the timed loop only.
#include "bench/frame_timing.h"

namespace {

constexpr int kGroups = 50;
constexpr int kEnemiesPerGroup = 20;
constexpr int kEnemies = kGroups * kEnemiesPerGroup;
constexpr int kWaypoints = 4;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 300;

/// An 80 m level with a grid of pillars; 50 patrol routes (squares 8 m across) spread over it, and a
/// start point for every enemy near its route's centre, all from a fixed sequence.
struct Level {
  Level() {
    mesh = bench::BakePillarField();
    std::uint32_t seed = 4242;
    auto next = [&seed](float span) {
      seed = seed * 1664525u + 1013904223u;
      return (static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) - 0.5f) * span;
    };
    for (int g = 0; g < kGroups; ++g) {
      const glm::vec3 centre{next(64.0f), 0.0f, next(64.0f)};
      for (const glm::vec2 corner : {glm::vec2(-4, -4), glm::vec2(4, -4), glm::vec2(4, 4), glm::vec2(-4, 4)})
        waypoints.push_back(centre + glm::vec3(corner.x, 0.0f, corner.y));
      for (int e = 0; e < kEnemiesPerGroup; ++e) starts.push_back(centre + glm::vec3(next(6.0f), 0.0f, next(6.0f)));
    }
  }
  std::shared_ptr<const engine::navigation::NavMeshData> mesh;
  std::vector<glm::vec3> waypoints;  // kWaypoints per group
  std::vector<glm::vec3> starts;     // kEnemiesPerGroup per group
};

const Level& TheLevel() {
  static const Level level;
  return level;
}

// The player's loop through the level: radius (m) and walking speed (m/s).
constexpr float kLoopRadius = 22.0f;
constexpr float kWalkSpeed = 4.0f;
// The grunt's look distance and stopping distance, metres.
constexpr float kLookDistance = 9.0f;
constexpr float kStoppingDistance = 1.6f;

glm::vec3 OnLoop(float angle) { return {kLoopRadius * std::sin(angle), 0.0f, kLoopRadius * std::cos(angle)}; }

/// The player's side: walks a loop through the level at walking speed and sweeps its attack sphere
/// over the enemy layer every frame, as the attack does, without hurting anyone.
class LoopWalker : public engine::Component {
 public:
  engine::LayerMask enemies;
  std::size_t found = 0;

 protected:
  void OnTick() override {
    angle += GetTime().deltaTime * kWalkSpeed / kLoopRadius;
    Object().SetPosition(OnLoop(angle));
    auto* world = GetRuntime().Module<engine::physics::PhysicsWorld>();
    found += world->OverlapSphere(Object().Position() + Object().Forward() + glm::vec3(0, 1, 0), 1.3f, enemies,
                                  engine::physics::QueryTriggers::Collide, std::span(hits));
  }

 private:
  float angle = 0.0f;
  std::array<engine::physics::Collider*, 64> hits{};
};

engine::content::Registry& GameRegistry() {
  static engine::content::Registry registry = [] {
    engine::content::Registry r;
    game::RegisterGameTypes(r);
    r.AddComponent<LoopWalker>("LoopWalker");
    return r;
  }();
  return registry;
}

struct EnemyLevel {
  EnemyLevel() : library(std::filesystem::path(ARENA_SOURCE_DIR) / "assets", GameRegistry()) {
    if (auto errors = library.LoadAll(); !errors.empty()) throw std::runtime_error(errors.front().ToString());
    patrol = library.GetAsset<game::State>("data/ai/states/patrol.json");
    physics.SetLayers(library.Layers());
    physics.Install(runtime);
    navigation.Install(runtime);
    if (std::string error = navigation.Load(TheLevel().mesh); !error.empty()) throw std::runtime_error(error);

    runtime.CreateObject("GameManager").AddComponent<game::GameManager>();
    runtime.CreateObject("FirebaseObject").AddComponent<game::FirebaseObject>();
    runtime.CreateObject("LevelManager").AddComponent<game::LevelManager>();
    engine::SceneObject& player = runtime.CreateObject("Player");
    player.tag = "Player";
    player.layer = library.Layers().IndexOf("Player");
    player.AddComponent<engine::physics::CapsuleCollider>().center = {0.0f, 1.0f, 0.0f};
    player.AddComponent<LoopWalker>().enemies = library.Layers().MaskOf({"Enemy"});

    const auto grunt = library.GetTemplate("prefabs/enemies/grunt.json");
    if (!grunt) throw std::runtime_error("no grunt prefab");
    const Level& level = TheLevel();
    for (int g = 0; g < kGroups; ++g) {
      engine::SceneObject& group = runtime.CreateObject("Group " + std::to_string(g));
      engine::SceneObject& route = runtime.CreateObject("Route " + std::to_string(g));
      route.SetParent(&group);
      for (int w = 0; w < kWaypoints; ++w) {
        engine::SceneObject& point = runtime.CreateObject("Waypoint");
        point.SetParent(&route);
        point.SetPosition(level.waypoints[static_cast<std::size_t>(g * kWaypoints + w)]);
      }
      engine::SceneObject& squad = runtime.CreateObject("Enemies " + std::to_string(g));
      squad.SetParent(&group);
      for (int e = 0; e < kEnemiesPerGroup; ++e) {
        const glm::vec3 start = level.starts[static_cast<std::size_t>(g * kEnemiesPerGroup + e)];
        engine::SceneObject& enemy = runtime.Instantiate(*grunt, &squad);
        enemy.SetPosition(start);
      }
    }
    runtime.Step();  // first frames: the level manager pauses the level, as at every level start
    game::GameManager::instance->isPause = false;
    for (int i = 0; i < kWarmUpFrames; ++i) runtime.Step();
  }

  int Chasing() const {
    int chasing = 0;
    for (engine::SceneObject* enemy : runtime.FindAllWithTag("Enemy"))
      if (auto* brain = enemy->GetComponent<game::StateController>(); brain && brain->currentState != patrol) ++chasing;
    return chasing;
  }

  engine::FixedStepClock clock{kFrame};
  engine::TestPlatform platform;
  engine::Log log;  // no sinks: the lines are made but go nowhere
  engine::content::ContentLibrary library;
  engine::physics::PhysicsWorld physics;
  engine::navigation::NavigationWorld navigation;
  engine::Runtime runtime{{clock, platform, log, nullptr, &GameRegistry().Types()}};
  std::shared_ptr<const game::State> patrol;
};

/// The same agents (the grunt's radius, speed and acceleration) on a crowd set up as the navigation
/// world sets up its own, walking the same routes and chasing the same walker as the brains do (once
/// within the look distance, for good, asking for the walker's position every frame), without the
/// runtime or components.
struct BareCrowd {
  BareCrowd() {
    const Level& level = TheLevel();
    const dtCrowdAgentParams params = engine::navigation::crowd_config::AgentParams(0.4f, 2.0f, 2.5f, 10.0f);
    for (int i = 0; i < kEnemies; ++i) {
      agents.push_back(
          {crowd->addAgent(&level.starts[static_cast<std::size_t>(i)].x, &params), i / kEnemiesPerGroup, 0, false});
      Request(agents.back());
    }
    for (int i = 0; i < kWarmUpFrames; ++i) Frame();
  }
  BareCrowd(const BareCrowd&) = delete;
  BareCrowd& operator=(const BareCrowd&) = delete;

  struct Walker {
    int index;
    int group;
    int next;
    bool chasing = false;
  };

  void Request(const Walker& w) {
    RequestAt(w, TheLevel().waypoints[static_cast<std::size_t>(w.group * kWaypoints + w.next)]);
  }

  void RequestAt(const Walker& w, const glm::vec3& p) { bare.RequestMoveTo(w.index, p); }

  void Frame() {
    // The walker moves first, as its component ticks before the brains look at it.
    angle += kFrame * kWalkSpeed / kLoopRadius;
    const glm::vec3 walker = OnLoop(angle);
    for (Walker& w : agents) {
      const dtCrowdAgent* a = crowd->getAgent(w.index);
      if (!w.chasing && dtVdist(a->npos, &walker.x) <= kLookDistance) w.chasing = true;
      if (w.chasing) {
        RequestAt(w, walker);
        continue;
      }
      if (a->targetState != DT_CROWDAGENT_TARGET_VALID || a->ncorners == 0) continue;
      const float* last = &a->cornerVerts[(a->ncorners - 1) * 3];
      const bool atEnd = (a->cornerFlags[a->ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
      if (atEnd && dtVdist2D(a->npos, last) <= kStoppingDistance) {
        w.next = (w.next + 1) % kWaypoints;
        Request(w);
      }
    }
    crowd->update(kFrame, nullptr);
  }

  int Chasing() const {
    int chasing = 0;
    for (const Walker& w : agents) chasing += w.chasing ? 1 : 0;
    return chasing;
  }

  bench::BareCrowdMesh bare{*TheLevel().mesh};
  dtCrowd* crowd = &bare.Crowd();
  std::vector<Walker> agents;
  float angle = 0.0f;
};

/// Times `step` as one frame; counts the allocations made inside the frames only.
template <class Step>
void RunFrames(benchmark::State& state, Step step) {
  bench::TimeCalls(state, "allocs/frame", step);
  state.SetItemsProcessed(state.iterations() * kEnemies);
}

void BM_BareCrowdFrame(benchmark::State& state) {
  BareCrowd bare;
  RunFrames(state, [&] { bare.Frame(); });
  state.counters["chasing"] = bare.Chasing();
}
BENCHMARK(BM_BareCrowdFrame)->Unit(benchmark::kMillisecond);

void BM_EnemiesFrame(benchmark::State& state) {
  EnemyLevel level;
  RunFrames(state, [&] { level.runtime.Step(); });
  state.counters["onMesh"] = level.navigation.AgentCount();
  state.counters["chasing"] = level.Chasing();
}
BENCHMARK(BM_EnemiesFrame)->Unit(benchmark::kMillisecond);

/// The ratio, with both sides stepped in turns in the same loop, so that a busy machine slows both
/// alike: each iteration is one level frame (timed) and one bare crowd frame (timed apart).
void BM_EnemiesFrameOverBareCrowd(benchmark::State& state) {
  EnemyLevel level;
  BareCrowd bare;
  using Clock = std::chrono::steady_clock;
  Clock::duration levelTime{}, bareTime{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    level.runtime.Step();
    const auto t1 = Clock::now();
    bare.Frame();
    levelTime += t1 - t0;
    bareTime += Clock::now() - t1;
  }
  state.counters["x bare crowd"] =
      std::chrono::duration<double>(levelTime).count() / std::chrono::duration<double>(bareTime).count();
  state.counters["level ms"] =
      1000.0 * std::chrono::duration<double>(levelTime).count() / static_cast<double>(state.iterations());
  state.counters["bare ms"] =
      1000.0 * std::chrono::duration<double>(bareTime).count() / static_cast<double>(state.iterations());
  state.counters["chasing"] = level.Chasing();
  state.counters["bare chasing"] = bare.Chasing();
}
BENCHMARK(BM_EnemiesFrameOverBareCrowd)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
