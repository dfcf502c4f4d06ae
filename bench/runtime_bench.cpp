// Frame cost of the core runtime: Step() over a scene of ticking components, with and without
// routines and deferred calls. Each benchmark also reports the heap allocations per frame, which
// should be 0 once the scene has settled.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/core/routine.h"
#include "engine/core/runtime.h"
#include "engine/core/type_table.h"
// Counts every allocation of the program; the counter is read around the timed loop only.
#include "bench/frame_timing.h"

namespace {

/// Does a little per-frame work, as a typical gameplay component does.
class Spinner : public engine::Component {
 public:
  float angle = 0.0f;
  int pulses = 0;
  void Pulse() { ++pulses; }

  engine::Routine Blink() {
    for (;;) {
      co_await engine::WaitSeconds{0.1f};
      angle = -angle;
    }
  }

 protected:
  void OnTick() override { angle += GetTime().deltaTime * 90.0f; }
  void OnLateTick() override { angle *= 0.999f; }
};

void RegisterSpinner(engine::TypeTable& types) {
  engine::ComponentTypeInfo& info = types.Register(typeid(Spinner), "Spinner");
  info.methods["Pulse"] = engine::BindMethod(&Spinner::Pulse, "Pulse");
}

/// A runtime with `objects` objects of one Spinner each, run until every component has started.
struct SpinnerScene {
  explicit SpinnerScene(int objects, bool routines, bool deferredCalls) {
    RegisterSpinner(types);
    for (int i = 0; i < objects; ++i) {
      Spinner& spinner = runtime.CreateObject("Spinner " + std::to_string(i)).AddComponent<Spinner>();
      if (routines) spinner.StartRoutine(spinner.Blink());
      if (deferredCalls) spinner.InvokeRepeating("Pulse", 0.0f, 0.05f);
    }
    for (int i = 0; i < 10; ++i) runtime.Step();
  }

  engine::FixedStepClock clock{1.0 / 60.0};
  engine::TestPlatform platform;
  engine::Log log;
  engine::TypeTable types;
  engine::Runtime runtime{{clock, platform, log, nullptr, &types}};
};

void RunFrames(benchmark::State& state, SpinnerScene& scene) {
  bench::TimeCalls(state, "allocs/frame", [&] { scene.runtime.Step(); });
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StepTicking(benchmark::State& state) {
  SpinnerScene scene(static_cast<int>(state.range(0)), false, false);
  RunFrames(state, scene);
}
BENCHMARK(BM_StepTicking)->Arg(100)->Arg(1000)->Arg(10000);

void BM_StepTickingWithRoutines(benchmark::State& state) {
  SpinnerScene scene(static_cast<int>(state.range(0)), true, false);
  RunFrames(state, scene);
}
BENCHMARK(BM_StepTickingWithRoutines)->Arg(1000);

void BM_StepTickingWithDeferredCalls(benchmark::State& state) {
  SpinnerScene scene(static_cast<int>(state.range(0)), false, true);
  RunFrames(state, scene);
}
BENCHMARK(BM_StepTickingWithDeferredCalls)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
