// How much faster than real time the autoplay bot plays a standard level headless: a fresh game from
// the start-up scene through the menu, the fly-in and the fight of level 1 to its level-complete
// screen, on the game's own content, at the default 1/60 s frame. Counters: "x real time" (game
// seconds per wall second; `arena --headless --autoplay` prints the same figure in its last line) and
// "peak RSS MB" of the process after the runs (the figure of a whole headless autoplay run is what
// /usr/bin/time reports for `arena --headless --autoplay`). Run as a first run (the level's navigation
// mesh baked) and as a later one (the mesh read from the cache folder).

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "app/runtime_modules.h"
#include "engine/content/content_library.h"
#include "engine/content/registry.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/core/runtime.h"
#include "engine/ui/font.h"
#include "game/autoplay/autoplay.h"
#include "game/game_types.h"
#include "tests/support/temp_dir.h"

namespace {

const std::filesystem::path kContent = std::filesystem::path(ARENA_SOURCE_DIR) / "assets";

/// One game from the start-up scene to level 1 won; returns the game seconds it took and adds the
/// wall seconds of its frames to `wallSeconds`. `cache`: the platform's cache folder (empty: none).
double PlayLevelOne(const engine::content::Registry& registry, const std::filesystem::path& cache, double& wallSeconds,
                    benchmark::State* state) {
  // A fresh library each time: the catalogues are shared mutable assets, and a won level stays won.
  if (state) state->PauseTiming();
  engine::content::ContentLibrary library(kContent, registry);
  if (!library.LoadAll().empty()) throw std::runtime_error("the game's content has errors");
  if (state) state->ResumeTiming();
  arena_test::TempDir data("arena-autoplay-bench");
  engine::Log log;
  engine::TestPlatform platform(data.Path());
  platform.cacheDir = cache;
  engine::FixedStepClock clock(1.0 / 60.0);
  app::RuntimeModules modules(library);
  engine::Runtime runtime({clock, platform, log, &library});
  modules.Install(runtime);
  game::Autoplay bot(runtime, modules.input, 1);
  const auto start = std::chrono::steady_clock::now();
  if (!runtime.Boot()) throw std::runtime_error("the game did not boot");
  while (bot.BeforeFrame() == game::AutoplayState::Running) runtime.Step();
  wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (bot.State() != game::AutoplayState::Won && state) state->SkipWithError("the bot lost level 1");
  const double gameSeconds = runtime.GetTime().time;
  runtime.Quit();
  return gameSeconds;
}

/// Argument 0: a first run, which bakes the level's navigation mesh; 1: a later run of an installed
/// game, which finds it in the cache folder (filled by one untimed game first).
void BM_AutoplayLevelOne(benchmark::State& state) {
  engine::content::Registry registry;
  game::RegisterGameTypes(registry);
  game::RegisterGameRules(registry);
  if (!engine::ui::Font::LoadDefault(kContent / "fonts" / "DejaVuSans.ttf").empty())
    throw std::runtime_error("no font");
  arena_test::TempDir cacheDir("arena-autoplay-bench-cache");
  const std::filesystem::path cache = state.range(0) != 0 ? cacheDir.Path() : std::filesystem::path();
  double gameSeconds = 0.0, wallSeconds = 0.0;
  if (!cache.empty()) {
    double ignored = 0.0;
    PlayLevelOne(registry, cache, ignored, nullptr);
  }
  for (auto _ : state) gameSeconds += PlayLevelOne(registry, cache, wallSeconds, &state);
  state.counters["x real time"] = gameSeconds / wallSeconds;
  state.counters["game s"] = gameSeconds / static_cast<double>(state.iterations());
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak RSS MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_AutoplayLevelOne)->ArgName("cached")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
