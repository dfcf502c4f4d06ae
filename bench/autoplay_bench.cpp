// How much faster than real time the autoplay bot plays a standard level headless: a fresh game from
// the start-up scene through the menu, the fly-in and the fight of level 1 to its level-complete
// screen, on the game's own content, at the default 1/60 s frame. Counters: "x real time" (game
// seconds per wall second; `arena --headless --autoplay` prints the same figure in its last line) and
// "peak RSS MB" of the process after the runs (the figure of a whole headless autoplay run is what
// /usr/bin/time reports for `arena --headless --autoplay`). Run as a first run (the level's navigation
// mesh baked) and as a later one (the mesh read from the cache folder). `scripts/bench-autoplay` times
// the whole program over all five levels.
//
// BM_AutoplaySettledFrame times single frames of level 1's fight once it has settled (the bot's look
// at the game, then the frame) and counts their heap allocations ("allocs/frame"), which should be 0.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <optional>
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
// Counts every allocation of the program; the counter is read around the timed frames only.
#include "bench/frame_timing.h"

namespace {

const std::filesystem::path kContent = std::filesystem::path(ARENA_SOURCE_DIR) / "assets";
// Frames of level 1's fight played before the settled frames are timed: the first enemies have
// noticed the character and every list and buffer has grown to its size.
constexpr int kSettleFrames = 60;
// The settled frames timed, all before the level can be won.
constexpr int kSettledFrames = 120;

/// The game's types, registered once per benchmark, and its font.
struct GameTypes {
  GameTypes() {
    game::RegisterGameTypes(registry);
    game::RegisterGameRules(registry);
    if (!engine::ui::Font::LoadDefault(kContent / "fonts" / "DejaVuSans.ttf").empty())
      throw std::runtime_error("no font");
  }
  engine::content::Registry registry;
};

/// A fresh game on the game's own content, with the bot asked to win level 1. `cache`: the platform's
/// cache folder (empty: none).
class BotGame {
 public:
  BotGame(const engine::content::Registry& registry, const std::filesystem::path& cache)
      // A fresh library each time: the catalogues are shared mutable assets, and a won level stays won.
      : library_(kContent, registry), data_("arena-autoplay-bench"), platform_(data_.Path()) {
    if (!library_.LoadAll().empty()) throw std::runtime_error("the game's content has errors");
    platform_.cacheDir = cache;
    modules_.emplace(library_);
    runtime_.emplace(engine::RuntimeServices{clock_, platform_, log_, &library_});
    modules_->Install(*runtime_);
    bot_.emplace(*runtime_, modules_->input, 1);
  }
  BotGame(const BotGame&) = delete;
  BotGame& operator=(const BotGame&) = delete;
  ~BotGame() { runtime_->Quit(); }

  void Boot() {
    if (!runtime_->Boot()) throw std::runtime_error("the game did not boot");
  }
  /// One frame as `arena --headless --autoplay` plays it; false once the bot is done.
  bool Frame() {
    if (bot_->BeforeFrame() != game::AutoplayState::Running) return false;
    runtime_->Step();
    return true;
  }
  engine::Runtime& Runtime() { return *runtime_; }
  game::Autoplay& Bot() { return *bot_; }

 private:
  engine::content::ContentLibrary library_;
  arena_test::TempDir data_;
  engine::Log log_;
  engine::TestPlatform platform_;
  engine::FixedStepClock clock_{1.0 / 60.0};
  std::optional<app::RuntimeModules> modules_;
  std::optional<engine::Runtime> runtime_;
  std::optional<game::Autoplay> bot_;
};

/// One game from the start-up scene to level 1 won; returns the game seconds it took and adds the
/// wall seconds of its frames to `wallSeconds`.
double PlayLevelOne(const engine::content::Registry& registry, const std::filesystem::path& cache, double& wallSeconds,
                    benchmark::State* state) {
  if (state) state->PauseTiming();
  BotGame game(registry, cache);
  if (state) state->ResumeTiming();
  const auto start = std::chrono::steady_clock::now();
  game.Boot();
  while (game.Frame()) {
  }
  wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (game.Bot().State() != game::AutoplayState::Won && state) state->SkipWithError("the bot lost level 1");
  return game.Runtime().GetTime().time;
}

/// Argument 0: a first run, which bakes the level's navigation mesh; 1: a later run of an installed
/// game, which finds it in the cache folder (filled by one untimed game first).
void BM_AutoplayLevelOne(benchmark::State& state) {
  GameTypes types;
  arena_test::TempDir cacheDir("arena-autoplay-bench-cache");
  const std::filesystem::path cache = state.range(0) != 0 ? cacheDir.Path() : std::filesystem::path();
  double gameSeconds = 0.0, wallSeconds = 0.0;
  if (!cache.empty()) {
    double ignored = 0.0;
    PlayLevelOne(types.registry, cache, ignored, nullptr);
  }
  for (auto _ : state) gameSeconds += PlayLevelOne(types.registry, cache, wallSeconds, &state);
  state.counters["x real time"] = gameSeconds / wallSeconds;
  state.counters["game s"] = gameSeconds / static_cast<double>(state.iterations());
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak RSS MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_AutoplayLevelOne)->ArgName("cached")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/// One settled frame of level 1's fight per iteration (a fixed number, so the level is never won
/// inside the timed frames).
void BM_AutoplaySettledFrame(benchmark::State& state) {
  GameTypes types;
  arena_test::TempDir cache("arena-autoplay-bench-cache");
  BotGame game(types.registry, cache.Path());
  game.Boot();
  int fightFrames = 0;
  while (fightFrames < kSettleFrames && game.Frame())
    if (game.Bot().Fighting()) ++fightFrames;
  if (fightFrames < kSettleFrames) {
    state.SkipWithError("the bot did not reach level 1's fight");
    return;
  }
  bool playing = true;
  bench::TimeCalls(state, "allocs/frame", [&] { playing = game.Frame() && playing; });
  if (!playing || !game.Bot().Fighting()) state.SkipWithError("the fight ended inside the timed frames");
}
BENCHMARK(BM_AutoplaySettledFrame)->Iterations(kSettledFrames)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
