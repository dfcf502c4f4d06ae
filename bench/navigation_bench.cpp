// Frame cost of navigation with 1,000 agents patrolling one level on one crowd: a whole runtime frame
// (each agent's patrol component sets its waypoint as the enemies' patrol does, then the navigation
// world steps the crowd and moves the objects), against a bare Detour crowd of the same agents on the
// same mesh stepped with dtCrowd::update and patrolled by a plain loop. The world's frame should cost
// at most 1.5 times the bare one, and allocate nothing once the patrols are under way.

#include <benchmark/benchmark.h>

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/core/runtime.h"
#include "engine/core/type_table.h"
#include "engine/navigation/crowd_config.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/navigation_world.h"
#include "bare_crowd.h"
#include "pillar_field.h"
// Counts every allocation of the program; the counter is read around the timed loop only.
#include "bench/frame_timing.h"

namespace {

using engine::navigation::NavMeshAgent;

constexpr int kAgents = 1000;
constexpr int kWaypoints = 4;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kStoppingDistance = 0.5f;
// Frames run before timing: every agent has its first path and most are between waypoints.
constexpr int kWarmUpFrames = 300;

/// A level 80 m across: a floor with a grid of pillars to walk around.
struct Level {
  Level() {
    mesh = bench::BakePillarField();
    // Start points and waypoints from a fixed sequence, so both sides walk the same patrols.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 76.0f - 38.0f;
    };
    for (int i = 0; i < kAgents; ++i) {
      starts.push_back({next(), 0.0f, next()});
      for (int w = 0; w < kWaypoints; ++w) waypoints.push_back({next(), 0.0f, next()});
    }
  }
  std::shared_ptr<const engine::navigation::NavMeshData> mesh;
  std::vector<glm::vec3> starts;
  std::vector<glm::vec3> waypoints;  // kWaypoints per agent
};

const Level& TheLevel() {
  static const Level level;
  return level;
}

/// The enemies' patrol: every frame the current waypoint is the destination; on arrival (within the
/// stopping distance, no path pending) the next one is.
class Patrol : public engine::Component {
 public:
  const glm::vec3* waypoints = nullptr;  // kWaypoints of them
  int next = 0;
  NavMeshAgent* agent = nullptr;
  static inline long arrivals = 0;

 protected:
  void OnTick() override {
    agent->SetDestination(waypoints[next]);
    if (!agent->PathPending() && agent->RemainingDistance() <= agent->stoppingDistance) {
      next = (next + 1) % kWaypoints;
      ++arrivals;
    }
  }
};

struct WorldScene {
  WorldScene() {
    types.Register(typeid(Patrol), "Patrol");
    navigation.Install(runtime);
    const Level& level = TheLevel();
    if (std::string error = navigation.Load(level.mesh); !error.empty()) throw std::runtime_error(error);
    for (int i = 0; i < kAgents; ++i) {
      engine::SceneObject& object = runtime.CreateObject("Enemy " + std::to_string(i));
      object.localPosition = level.starts[static_cast<std::size_t>(i)];
      auto& agent = object.AddComponent<NavMeshAgent>();
      agent.stoppingDistance = kStoppingDistance;
      auto& patrol = object.AddComponent<Patrol>();
      patrol.agent = &agent;
      patrol.waypoints = &level.waypoints[static_cast<std::size_t>(i * kWaypoints)];
    }
    for (int i = 0; i < kWarmUpFrames; ++i) runtime.Step();
  }

  engine::FixedStepClock clock{kFrame};
  engine::TestPlatform platform;
  engine::Log log;
  engine::navigation::NavigationWorld navigation;
  engine::TypeTable types;
  engine::Runtime runtime{{clock, platform, log, nullptr, &types}};
};

/// The same agents on a crowd set up as the world sets up its own, without the runtime or components.
struct BareCrowd {
  BareCrowd() {
    const Level& level = TheLevel();
    const NavMeshAgent defaults;
    const dtCrowdAgentParams params = engine::navigation::crowd_config::AgentParams(
        defaults.radius, defaults.height, defaults.speed, defaults.acceleration);
    for (int i = 0; i < kAgents; ++i) {
      agents.push_back({crowd->addAgent(&level.starts[static_cast<std::size_t>(i)].x, &params), 0});
      Request(agents.back(), i);
    }
    for (int i = 0; i < kWarmUpFrames; ++i) Frame();
  }
  BareCrowd(const BareCrowd&) = delete;
  BareCrowd& operator=(const BareCrowd&) = delete;

  struct Walker {
    int index;
    int next;
  };

  void Request(const Walker& w, int i) {
    bare.RequestMoveTo(w.index, TheLevel().waypoints[static_cast<std::size_t>(i * kWaypoints + w.next)]);
  }

  void Frame() {
    for (std::size_t i = 0; i < agents.size(); ++i) {
      Walker& w = agents[i];
      const dtCrowdAgent* a = crowd->getAgent(w.index);
      if (a->targetState != DT_CROWDAGENT_TARGET_VALID || a->ncorners == 0) continue;
      const float* last = &a->cornerVerts[(a->ncorners - 1) * 3];
      const bool atEnd = (a->cornerFlags[a->ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
      if (atEnd && dtVdist2D(a->npos, last) <= kStoppingDistance) {
        w.next = (w.next + 1) % kWaypoints;
        ++arrivals;
        Request(w, static_cast<int>(i));
      }
    }
    crowd->update(kFrame, nullptr);
  }

  bench::BareCrowdMesh bare{*TheLevel().mesh};
  dtCrowd* crowd = &bare.Crowd();
  std::vector<Walker> agents;
  long arrivals = 0;
};

/// Times `step` as one frame; counts the allocations made inside the frames only, not the framework's.
/// `arrivals` counts waypoints reached so far: the patrols must be under way on both sides.
template <class Step>
void RunFrames(benchmark::State& state, const long& arrivals, Step step) {
  const long arrivalsBefore = arrivals;
  bench::TimeCalls(state, "allocs/frame", step);
  state.SetItemsProcessed(state.iterations() * kAgents);
  state.counters["arrivals/frame"] =
      benchmark::Counter(static_cast<double>(arrivals - arrivalsBefore) / static_cast<double>(state.iterations()));
}

void BM_BareCrowdFrame(benchmark::State& state) {
  BareCrowd bare;
  RunFrames(state, bare.arrivals, [&] { bare.Frame(); });
}
BENCHMARK(BM_BareCrowdFrame)->Unit(benchmark::kMillisecond);

void BM_NavigationWorldFrame(benchmark::State& state) {
  WorldScene scene;
  RunFrames(state, Patrol::arrivals, [&] { scene.runtime.Step(); });
  state.counters["onMesh"] = scene.navigation.AgentCount();
}
BENCHMARK(BM_NavigationWorldFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
