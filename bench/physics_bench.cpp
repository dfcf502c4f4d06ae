// Cost of the physics world's hot paths among about a thousand colliders: a sphere overlap (the
// player's ground check and attack), a line test (the camera), a character's move (gravity and a walk,
// as every frame), a physics step with trigger volumes, and a whole frame of a thousand enemies that
// each move and look around them. Each reports the heap allocations per call, which should be 0 once
// the world is warm.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/layer_mask.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/sphere_collider.h"
// Counts every allocation of the program; the counter is read around the timed loop only.
#include "bench/frame_timing.h"

namespace {

using engine::LayerMask;
using engine::physics::Collider;

/// A floor and `side` x `side` crates, balls and pillars on a 2-unit grid, plus `triggers` trigger
/// volumes among them.
struct Arena {
  explicit Arena(int side, int triggers = 0) {
    world.Install(runtime);
    auto& floor = runtime.CreateObject("Floor").AddComponent<engine::physics::BoxCollider>();
    floor.Object().localPosition = {0.0f, -0.5f, 0.0f};
    floor.size = {4.0f * static_cast<float>(side), 1.0f, 4.0f * static_cast<float>(side)};
    for (int i = 0; i < side * side; ++i) {
      const float x = 2.0f * static_cast<float>(i % side - side / 2);
      const float z = 2.0f * static_cast<float>(i / side - side / 2);
      engine::SceneObject& object = runtime.CreateObject("Thing " + std::to_string(i));
      object.localPosition = {x, 0.5f, z};
      object.layer = i % 4;
      switch (i % 3) {
        case 0: object.AddComponent<engine::physics::BoxCollider>().size = {0.8f, 1.0f, 0.8f}; break;
        case 1: object.AddComponent<engine::physics::SphereCollider>().radius = 0.4f; break;
        default: object.AddComponent<engine::physics::CapsuleCollider>().radius = 0.3f; break;
      }
    }
    for (int i = 0; i < triggers; ++i) {
      engine::SceneObject& object = runtime.CreateObject("Volume " + std::to_string(i));
      object.localPosition = {2.0f * static_cast<float>(i % side - side / 2) + 1.0f, 0.5f, 0.0f};
      auto& volume = object.AddComponent<engine::physics::SphereCollider>();
      volume.radius = 1.2f;
      volume.isTrigger = true;
    }
    runtime.Step();
  }

  engine::FixedStepClock clock{0.02};
  engine::TestPlatform platform;
  engine::Log log;
  engine::physics::PhysicsWorld world;
  engine::Runtime runtime{{clock, platform, log, nullptr}};
};

/// Query points spread over the arena, the same every run.
glm::vec3 Point(int i, int side) {
  const float half = static_cast<float>(side);
  return {std::fmod(static_cast<float>(i) * 7.31f, 2.0f * half) - half, 0.5f,
          std::fmod(static_cast<float>(i) * 3.17f, 2.0f * half) - half};
}

template <class Fn>
void Measure(benchmark::State& state, Fn&& fn) {
  int i = 0;
  bench::TimeCalls(state, "allocs/call", [&] { fn(i++); });
  state.SetItemsProcessed(state.iterations());
}

void BM_OverlapSphere(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  Arena arena(side);
  std::array<Collider*, 16> found{};
  std::size_t hits = 0;
  Measure(state, [&](int i) {
    hits += arena.world.OverlapSphere(Point(i, side), 1.5f, LayerMask::Everything(),
                                      engine::physics::QueryTriggers::Collide, found);
  });
  state.counters["colliders"] = static_cast<double>(arena.world.ColliderCount());
  state.counters["found/call"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OverlapSphere)->Arg(10)->Arg(32)->Arg(64);

void BM_Linecast(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  Arena arena(side);
  engine::physics::RaycastHit hit;
  Measure(state, [&](int i) {
    const glm::vec3 from = Point(i, side) + glm::vec3(0.0f, 1.5f, 0.0f);
    benchmark::DoNotOptimize(
        arena.world.Linecast(from, from + glm::vec3(3.0f, -1.0f, 2.0f), LayerMask::Everything(), hit));
  });
}
BENCHMARK(BM_Linecast)->Arg(32);

void BM_CharacterMove(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  Arena arena(side);
  auto& hero = arena.runtime.CreateObject("Hero").AddComponent<engine::physics::CharacterController>();
  hero.center = {0.0f, 1.0f, 0.0f};
  hero.Object().localPosition = {1.0f, 0.1f, 1.0f};  // between the things of the grid
  float fall = 0.0f;
  Measure(state, [&](int i) {
    // A frame at 50 Hz: gravity, then walking at 5 units a second round a slow circle among the things.
    fall = hero.IsGrounded() ? -2.0f : fall - 9.81f * 0.02f;
    hero.Move({0.0f, fall * 0.02f, 0.0f});
    const float heading = 0.01f * static_cast<float>(i);
    hero.Move(glm::vec3(std::sin(heading), 0.0f, std::cos(heading)) * (5.0f * 0.02f));
  });
}
BENCHMARK(BM_CharacterMove)->Arg(32);

void BM_TriggerStep(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  Arena arena(side, 20);
  Measure(state, [&](int) { arena.world.PhysicsStep(0.02f); });
}
BENCHMARK(BM_TriggerStep)->Arg(32);

/// One frame of the enemies' pattern among the things of the grid: the physics step, then each of
/// `enemies` capsule bodies looks for what is near it (as an enemy's attack check does in its tick),
/// then the crowd moves every one of them (as the navigation world does after the ticks).
void BM_EnemiesFrame(benchmark::State& state) {
  const int side = 32;
  const int enemies = static_cast<int>(state.range(0));
  Arena arena(side);
  std::vector<engine::SceneObject*> bodies;
  for (int i = 0; i < enemies; ++i) {
    engine::SceneObject& object = arena.runtime.CreateObject("Enemy " + std::to_string(i));
    object.localPosition = Point(i, side) + glm::vec3(1.0f, 0.5f, 1.0f);
    object.layer = 7;
    auto& capsule = object.AddComponent<engine::physics::CapsuleCollider>();
    capsule.radius = 0.4f;
    bodies.push_back(&object);
  }
  std::array<Collider*, 16> found{};
  std::size_t hits = 0;
  const LayerMask others = ~LayerMask::Of(7);
  const auto frame = [&](int i) {
    arena.world.PhysicsStep(0.02f);
    for (engine::SceneObject* enemy : bodies)
      hits += arena.world.OverlapSphere(enemy->Position(), 1.0f, others, engine::physics::QueryTriggers::Ignore, found);
    // Round small circles, a step of about 0.05 a frame.
    const float heading = 0.05f * static_cast<float>(i);
    const glm::vec3 step(0.05f * std::cos(heading), 0.0f, 0.05f * std::sin(heading));
    for (engine::SceneObject* enemy : bodies) enemy->SetPosition(enemy->Position() + step);
  };
  for (int i = 0; i < 3; ++i) frame(-1 - i);  // the world's lists grow to size here
  hits = 0;
  Measure(state, frame);
  state.counters["colliders"] = static_cast<double>(arena.world.ColliderCount());
  state.counters["found/query"] =
      static_cast<double>(hits) / (static_cast<double>(state.iterations()) * static_cast<double>(enemies));
}
BENCHMARK(BM_EnemiesFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
