// Frame cost of a level of enemies built from the game's own grunt: navigation agents, animators,
// health bars, attack volumes and the player's overlap query, one whole runtime frame. Against it, a
// bare Detour crowd of the same agents on the same mesh stepped with dtCrowd::update and driven by a
// plain loop. Two scenes, each at 100, 1,000 and 3,000 enemies:
//  - clustered: an 80 m level, the enemies in groups of 20 patrolling their routes with the grunt's
//    own brain and chasing a player who walks a loop through them;
//  - reference (the scene crowd comparisons use): a 200 m floor with a regular field of pillars, the
//    enemies spread evenly over 180 m x 180 m, each patrolling between two waypoints and chasing a
//    moving target when near it, re-targeting every 30 frames, with Detour's high-quality avoidance.
// The ratio of the two (counter "x bare crowd" of BM_EnemiesFrameOverBareCrowd, which steps both in
// turns) should be at most 1.2 at 1,000 enemies on both scenes, the level frame's cost should grow
// linearly from 100 to 3,000 (its counter "level us/enemy" about the same at every size, as far as
// the bare crowd's own "bare us/enemy" is), and a settled frame should allocate nothing.

#include <benchmark/benchmark.h>

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <array>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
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

constexpr int kEnemiesPerGroup = 20;
constexpr int kWaypoints = 4;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 300;
// Room for the largest scene: the navigation world's crowd grows to what a level needs, up to this.
constexpr int kMaxEnemies = 4096;

enum class SceneKind { Clustered, Reference };
const char* NameOf(SceneKind kind) { return kind == SceneKind::Clustered ? "clustered" : "reference"; }

// The grunt's look distance and stopping distance, metres.
constexpr float kLookDistance = 9.0f;
constexpr float kStoppingDistance = 1.6f;
// The reference scene: how often an enemy picks its destination again (frames), how near the target
// it gives chase and how near a waypoint counts as reached (metres).
constexpr int kRetargetFrames = 30;
constexpr float kChaseDistance = 15.0f;
constexpr float kReachedDistance = 2.0f;

/// Where a scene's enemies start and walk, from a fixed sequence, so both sides walk alike.
struct Level {
  Level(SceneKind sceneKind, int enemyCount) : kind(sceneKind), enemies(enemyCount) {
    std::uint32_t seed = 4242;
    auto next = [&seed](float span) {
      seed = seed * 1664525u + 1013904223u;
      return (static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) - 0.5f) * span;
    };
    if (kind == SceneKind::Clustered) {
      // 80 m across; routes (squares 8 m across) spread over it, every enemy starting near its route's centre.
      mesh = Mesh(80.0f);
      loopRadius = 22.0f;
      for (int g = 0; g < Groups(); ++g) {
        const glm::vec3 centre{next(64.0f), 0.0f, next(64.0f)};
        for (const glm::vec2 corner : {glm::vec2(-4, -4), glm::vec2(4, -4), glm::vec2(4, 4), glm::vec2(-4, 4)})
          waypoints.push_back(centre + glm::vec3(corner.x, 0.0f, corner.y));
        for (int e = 0; e < kEnemiesPerGroup; ++e) starts.push_back(centre + glm::vec3(next(6.0f), 0.0f, next(6.0f)));
      }
      return;
    }
    // 200 m across; enemies anywhere in the middle 180 m but inside a pillar, each with a second
    // waypoint 10 m away.
    mesh = Mesh(200.0f);
    loopRadius = 60.0f;
    auto clear = [](const glm::vec3& p) {
      const glm::vec2 fromPillar = glm::abs(glm::mod(glm::vec2(p.x, p.z), 10.0f) - 5.0f);
      return std::abs(p.x) <= 90.0f && std::abs(p.z) <= 90.0f && (fromPillar.x > 1.5f || fromPillar.y > 1.5f);
    };
    for (int e = 0; e < enemies; ++e) {
      glm::vec3 start, other;
      do {
        start = {next(180.0f), 0.0f, next(180.0f)};
        const float angle = next(6.2832f);
        other = start + 10.0f * glm::vec3(std::sin(angle), 0.0f, std::cos(angle));
      } while (!clear(start) || !clear(other));
      starts.push_back(start);
      waypoints.push_back(start);
      waypoints.push_back(other);
    }
  }

  int Groups() const { return std::max(1, enemies / kEnemiesPerGroup); }
  int Count() const { return static_cast<int>(starts.size()); }
  /// Where the moving target (the player) is at `angle` along its loop through the level.
  glm::vec3 OnLoop(float angle) const { return {loopRadius * std::sin(angle), 0.0f, loopRadius * std::cos(angle)}; }

  /// The reference scene's pick for enemy `i` at `position` with the target at `target`: the target
  /// when near it, else its waypoint (`next` of two, switched once reached).
  glm::vec3 Roam(int i, const glm::vec3& position, const glm::vec3& target, int& next) const {
    if (glm::distance(position, target) <= kChaseDistance) return target;
    const auto at = [&](int w) { return waypoints[static_cast<std::size_t>(2 * i + w)]; };
    if (glm::distance(glm::vec2(position.x, position.z), glm::vec2(at(next).x, at(next).z)) <= kReachedDistance)
      next ^= 1;
    return at(next);
  }

  SceneKind kind;
  int enemies;
  float loopRadius = 0.0f;
  std::shared_ptr<const engine::navigation::NavMeshData> mesh;
  std::vector<glm::vec3> waypoints;  // clustered: kWaypoints per group; reference: 2 per enemy
  std::vector<glm::vec3> starts;     // one per enemy

 private:
  // Each floor is baked once for the whole program; the large one at a coarser cell (as the game's
  // own arena), so that it bakes in a second.
  static std::shared_ptr<const engine::navigation::NavMeshData> Mesh(float side) {
    static const auto small = bench::BakePillarField(80.0f);
    static const auto large = bench::BakePillarField(200.0f, 0.25f);
    return side < 100.0f ? small : large;
  }
};

// The player's walking speed (m/s).
constexpr float kWalkSpeed = 4.0f;

/// The player's side: walks a loop through the level at walking speed and sweeps its attack sphere
/// over the enemy layer every frame, as the attack does, without hurting anyone.
class LoopWalker : public engine::Component {
 public:
  engine::LayerMask enemies;
  const Level* level = nullptr;
  std::size_t found = 0;

 protected:
  void OnTick() override {
    angle += GetTime().deltaTime * kWalkSpeed / level->loopRadius;
    Object().SetPosition(level->OnLoop(angle));
    auto* world = GetRuntime().Module<engine::physics::PhysicsWorld>();
    found += world->OverlapSphere(Object().Position() + Object().Forward() + glm::vec3(0, 1, 0), 1.3f, enemies,
                                  engine::physics::QueryTriggers::Collide, std::span(hits));
  }

 private:
  float angle = 0.0f;
  std::array<engine::physics::Collider*, 64> hits{};
};

/// The reference scene's enemy behaviour in place of the grunt's brain: every kRetargetFrames frames
/// (staggered by enemy), Level::Roam's pick becomes the agent's destination.
class Roamer : public engine::Component {
 public:
  const Level* level = nullptr;
  const engine::SceneObject* target = nullptr;
  int index = 0;
  int next = 1;

 protected:
  void OnTick() override {
    if ((frame++ + index) % kRetargetFrames != 0) return;
    auto* agent = Object().GetComponent<engine::navigation::NavMeshAgent>();
    agent->SetDestination(level->Roam(index, Object().Position(), target->Position(), next));
  }

 private:
  int frame = 0;
};

engine::content::Registry& GameRegistry() {
  static engine::content::Registry registry = [] {
    engine::content::Registry r;
    game::RegisterGameTypes(r);
    r.AddComponent<LoopWalker>("LoopWalker");
    r.AddComponent<Roamer>("Roamer");
    return r;
  }();
  return registry;
}

struct EnemyLevel {
  explicit EnemyLevel(const Level& scene)
      : level(scene), library(std::filesystem::path(ARENA_SOURCE_DIR) / "assets", GameRegistry()) {
    if (auto errors = library.LoadAll(); !errors.empty()) throw std::runtime_error(errors.front().ToString());
    patrol = library.GetAsset<game::State>("data/ai/states/patrol.json");
    physics.SetLayers(library.Layers());
    physics.Install(runtime);
    navigation.Install(runtime);
    if (std::string error = navigation.Load(level.mesh); !error.empty()) throw std::runtime_error(error);

    runtime.CreateObject("GameManager").AddComponent<game::GameManager>();
    runtime.CreateObject("FirebaseObject").AddComponent<game::FirebaseObject>();
    runtime.CreateObject("LevelManager").AddComponent<game::LevelManager>();
    engine::SceneObject& player = runtime.CreateObject("Player");
    player.tag = "Player";
    player.layer = library.Layers().IndexOf("Player");
    player.AddComponent<engine::physics::CapsuleCollider>().center = {0.0f, 1.0f, 0.0f};
    auto& walker = player.AddComponent<LoopWalker>();
    walker.enemies = library.Layers().MaskOf({"Enemy"});
    walker.level = &level;

    const auto grunt = library.GetTemplate("prefabs/enemies/grunt.json");
    if (!grunt) throw std::runtime_error("no grunt prefab");
    if (level.kind == SceneKind::Clustered) {
      for (int g = 0; g < level.Groups(); ++g) {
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
        for (int e = 0; e < kEnemiesPerGroup; ++e)
          runtime.Instantiate(*grunt, &squad)
              .SetPosition(level.starts[static_cast<std::size_t>(g * kEnemiesPerGroup + e)]);
      }
    } else {
      engine::SceneObject& squad = runtime.CreateObject("Enemies");
      for (int e = 0; e < level.Count(); ++e) {
        engine::SceneObject& enemy = runtime.Instantiate(*grunt, &squad);
        enemy.SetPosition(level.starts[static_cast<std::size_t>(e)]);
        enemy.GetComponent<game::StateController>()->SetEnabled(false);
        auto& roamer = enemy.AddComponent<Roamer>();
        roamer.level = &level;
        roamer.target = &player;
        roamer.index = e;
      }
    }
    runtime.Step();  // first frames: the level manager pauses the level, as at every level start
    game::GameManager::instance->isPause = false;
    for (int i = 0; i < kWarmUpFrames; ++i) runtime.Step();
  }

  /// Enemies after the player: chasing with the brain, or near it in the reference scene.
  int Chasing() const {
    int chasing = 0;
    const glm::vec3 player = runtime.FindWithTag("Player")->Position();
    for (engine::SceneObject* enemy : runtime.FindAllWithTag("Enemy")) {
      if (level.kind == SceneKind::Reference) {
        chasing += glm::distance(enemy->Position(), player) <= kChaseDistance ? 1 : 0;
      } else if (auto* brain = enemy->GetComponent<game::StateController>(); brain && brain->currentState != patrol) {
        ++chasing;
      }
    }
    return chasing;
  }

  const Level& level;
  engine::FixedStepClock clock{kFrame};
  engine::TestPlatform platform;
  engine::Log log;  // no sinks: the lines are made but go nowhere
  engine::content::ContentLibrary library;
  engine::physics::PhysicsWorld physics;
  engine::navigation::NavigationWorld navigation{kMaxEnemies};
  engine::Runtime runtime{{clock, platform, log, nullptr, &GameRegistry().Types()}};
  std::shared_ptr<const game::State> patrol;
};

/// The same agents (the grunt's radius, speed and acceleration) on a crowd set up as the navigation
/// world sets up its own, with as many slots as the world's crowd grows to for them, doing what the
/// enemies do: in the clustered scene walking the same routes and chasing the same walker as the
/// brains do (once within the look distance, for good, asking for the walker's position every frame);
/// in the reference scene picking Level::Roam's destination every kRetargetFrames frames.
struct BareCrowd {
  explicit BareCrowd(const Level& scene)
      : level(scene),
        bare(*level.mesh, engine::navigation::crowd_config::CapacityFor(level.Count(), kMaxEnemies)),
        crowd(&bare.Crowd()) {
    const dtCrowdAgentParams params = engine::navigation::crowd_config::AgentParams(0.4f, 2.0f, 2.5f, 10.0f);
    for (int i = 0; i < level.Count(); ++i) {
      // A roamer starts on its first waypoint and sets off for the second.
      agents.push_back({crowd->addAgent(&level.starts[static_cast<std::size_t>(i)].x, &params), i / kEnemiesPerGroup,
                        level.kind == SceneKind::Reference ? 1 : 0});
      if (level.kind == SceneKind::Clustered) Request(agents.back());
    }
    for (int i = 0; i < kWarmUpFrames; ++i) Frame();
  }
  BareCrowd(const BareCrowd&) = delete;
  BareCrowd& operator=(const BareCrowd&) = delete;

  struct Walker {
    int index;
    int group;
    int next = 0;
    bool chasing = false;
    glm::vec3 asked{std::numeric_limits<float>::quiet_NaN()};
  };

  void Request(const Walker& w) {
    RequestAt(w, level.waypoints[static_cast<std::size_t>(w.group * kWaypoints + w.next)]);
  }

  void RequestAt(const Walker& w, const glm::vec3& p) { bare.RequestMoveTo(w.index, p); }

  void Frame() {
    // The walker moves first, as its component ticks before the enemies look at it.
    angle += kFrame * kWalkSpeed / level.loopRadius;
    const glm::vec3 walker = level.OnLoop(angle);
    if (level.kind == SceneKind::Reference) {
      Roam(walker);
    } else {
      Patrol(walker);
    }
    crowd->update(kFrame, nullptr);
    ++frame;
  }

  void Patrol(const glm::vec3& walker) {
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
  }

  void Roam(const glm::vec3& walker) {
    for (Walker& w : agents) {
      if ((frame + w.index) % kRetargetFrames != 0) continue;
      const dtCrowdAgent* a = crowd->getAgent(w.index);
      const glm::vec3 destination = level.Roam(w.index, glm::vec3(a->npos[0], a->npos[1], a->npos[2]), walker, w.next);
      // As an agent keeps its path when given the same destination again.
      if (destination == w.asked) continue;
      w.asked = destination;
      RequestAt(w, destination);
    }
  }

  int Chasing() const {
    int chasing = 0;
    const glm::vec3 walker = level.OnLoop(angle);
    for (const Walker& w : agents) {
      if (level.kind == SceneKind::Reference)
        chasing += dtVdist(crowd->getAgent(w.index)->npos, &walker.x) <= kChaseDistance ? 1 : 0;
      else
        chasing += w.chasing ? 1 : 0;
    }
    return chasing;
  }

  const Level& level;
  bench::BareCrowdMesh bare;
  dtCrowd* crowd;
  std::vector<Walker> agents;
  float angle = 0.0f;
  int frame = 0;
};

/// The scene of a benchmark's arguments (scene kind, enemies), made once per pair for the program.
const Level& SceneOf(const benchmark::State& state) {
  static std::map<std::pair<std::int64_t, std::int64_t>, std::unique_ptr<Level>> levels;
  auto& level = levels[{state.range(0), state.range(1)}];
  if (!level) level = std::make_unique<Level>(static_cast<SceneKind>(state.range(0)), static_cast<int>(state.range(1)));
  return *level;
}

/// Times `step` as one frame; counts the allocations made inside the frames only.
template <class Step>
void RunFrames(benchmark::State& state, const Level& level, Step step) {
  bench::TimeCalls(state, "allocs/frame", step);
  state.SetItemsProcessed(state.iterations() * level.Count());
  state.SetLabel(NameOf(level.kind));
}

// Every benchmark runs both scenes at each size; scene 0 is the clustered one, 1 the reference one.
void Scenes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"scene", "enemies"})->ArgsProduct({{0, 1}, {100, 1000, 3000}})->Unit(benchmark::kMillisecond);
}

void BM_BareCrowdFrame(benchmark::State& state) {
  BareCrowd bare(SceneOf(state));
  RunFrames(state, bare.level, [&] { bare.Frame(); });
  state.counters["chasing"] = bare.Chasing();
}
BENCHMARK(BM_BareCrowdFrame)->Apply(Scenes);

void BM_EnemiesFrame(benchmark::State& state) {
  EnemyLevel level(SceneOf(state));
  RunFrames(state, level.level, [&] { level.runtime.Step(); });
  state.counters["onMesh"] = level.navigation.AgentCount();
  state.counters["chasing"] = level.Chasing();
}
BENCHMARK(BM_EnemiesFrame)->Apply(Scenes);

/// The ratio, with both sides stepped in turns in the same loop, so that a busy machine slows both
/// alike: each iteration is one level frame (timed) and one bare crowd frame (timed apart).
void BM_EnemiesFrameOverBareCrowd(benchmark::State& state) {
  const Level& scene = SceneOf(state);
  EnemyLevel level(scene);
  BareCrowd bare(scene);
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
  state.SetLabel(NameOf(scene.kind));
  state.counters["x bare crowd"] =
      std::chrono::duration<double>(levelTime).count() / std::chrono::duration<double>(bareTime).count();
  state.counters["level ms"] =
      1000.0 * std::chrono::duration<double>(levelTime).count() / static_cast<double>(state.iterations());
  state.counters["bare ms"] =
      1000.0 * std::chrono::duration<double>(bareTime).count() / static_cast<double>(state.iterations());
  // Per enemy and frame, to read the growth from 100 to 3,000 enemies by.
  const double enemyFrames = static_cast<double>(state.iterations()) * static_cast<double>(scene.Count());
  state.counters["level us/enemy"] = 1e6 * std::chrono::duration<double>(levelTime).count() / enemyFrames;
  state.counters["bare us/enemy"] = 1e6 * std::chrono::duration<double>(bareTime).count() / enemyFrames;
  state.counters["onMesh"] = level.navigation.AgentCount();
  state.counters["chasing"] = level.Chasing();
  state.counters["bare chasing"] = bare.Chasing();
}
BENCHMARK(BM_EnemiesFrameOverBareCrowd)->Apply(Scenes);

}  // namespace

BENCHMARK_MAIN();
