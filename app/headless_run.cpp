#include "app/headless_run.h"

#include <chrono>
#include <cstdio>
#include <fmt/format.h>
#include <thread>

#include "app/ads_setup.h"
#include "app/game_setup.h"
#include "app/autoplay.h"
#include "app/runtime_modules.h"
#include "engine/automation/game_probe.h"
#include "engine/automation/script_runner.h"
#include "engine/content/content_library.h"
#include "engine/core/quit_signals.h"
#include "engine/core/runtime.h"
#include "game/state/save_load.h"

namespace app {

int RunHeadless(const HeadlessOptions& options) {
  constexpr int kUsageError = 2;
  // The simulated SDK outlives the runtime: the game's last objects still reach it as they go.
  std::unique_ptr<AdsSetup> ads = SetUpAds(options.adsConfig, options.adsDebug);
  if (!ads) return 1;

  std::optional<engine::automation::Script> script;
  if (!options.script.empty()) {
    std::string error;
    script = engine::automation::LoadScript(options.script, error, &ads->extensions);
    if (!script) {
      std::fprintf(stderr, "arena: %s\n", error.c_str());
      return kUsageError;
    }
  }

  std::unique_ptr<GameSetup> game = SetUpGame({options.dataDir, options.contentDir, options.seed, options.logFile});
  if (!game) return 1;
  engine::Log& log = game->log;
  engine::content::ContentLibrary& library = *game->library;
  engine::DesktopPlatform* platform = game->platform.get();

  engine::FixedStepClock clock(options.frameSeconds);
  // The modules outlive the runtime: its last objects may still reach them as they go.
  RuntimeModules modules(library.Layers());
  engine::Runtime runtime({clock, *platform, log, &library});
  modules.Install(runtime);
  ads->Install(runtime);
  engine::automation::GameProbe probe(runtime, game->registry, &library);
  std::optional<engine::automation::ScriptRunner> runner;
  if (script) {
    runner.emplace(std::move(*script), runtime, modules.input, probe, &ads->extensions);
    // A recorded window session pins each frame's duration.
    runner->SetFrameTimeHandler([&clock](double seconds) { clock.SetStep(seconds); });
  }
  std::optional<Autoplay> bot;
  if (options.autoplay) bot.emplace(runtime, modules.input, options.autoplayLevels);
  engine::InstallQuitSignalHandlers();
  if (!runtime.Boot()) return 1;

  auto announceScene = [&, shown = std::string()]() mutable {
    const std::string& name = runtime.ActiveScene().Name();
    if (name == shown) return;
    shown = name;
    std::printf("[arena] scene \"%s\" (frame %lld)\n", name.c_str(),
                static_cast<long long>(runtime.GetTime().frameCount));
    std::fflush(stdout);
  };
  announceScene();

  auto start = std::chrono::steady_clock::now();
  std::int64_t frame = 0;
  bool scriptDone = !runner;
  while (!runtime.HasQuit() && (!options.frames || frame < *options.frames)) {
    if (engine::QuitSignalReceived()) platform->RequestQuit();
    if (!scriptDone) {
      const engine::automation::ScriptState state = runner->BeforeFrame();
      // The bot takes over where a script ends; a failed script ends the run.
      if (state == engine::automation::ScriptState::Failed || (state == engine::automation::ScriptState::Finished && !bot))
        break;
      scriptDone = state != engine::automation::ScriptState::Running;
    }
    if (scriptDone && bot && bot->BeforeFrame() != AutoplayState::Running) break;
    runtime.Step();
    ++frame;
    announceScene();
    if (!options.frames && !runner && !bot) {
      // Open-ended runs keep game time in step with real time instead of spinning a core.
      std::this_thread::sleep_until(start + std::chrono::duration<double>(options.frameSeconds * static_cast<double>(frame)));
    }
  }
  runtime.Quit();
  const double gameSeconds = runtime.GetTime().time;
  if (bot) {
    // How much faster than real time the bot played: what a soak or benchmark run gains.
    const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("[arena] quit after %lld frames (%.2f s of game time, %.1fx real time)\n",
                static_cast<long long>(frame), gameSeconds, wallSeconds > 0.0 ? gameSeconds / wallSeconds : 0.0);
  } else {
    std::printf("[arena] quit after %lld frames (%.2f s of game time)\n", static_cast<long long>(frame), gameSeconds);
  }
  // The save component has logged why; the exit code tells whoever ran the game that the progress
  // of this run was not kept. A script that failed (until-scene timed out) fails the run too.
  const bool saveFailed = game::SaveLoad::lastWrite == game::SaveResult::Failed;
  const bool scriptFailed = runner && runner->State() == engine::automation::ScriptState::Failed;
  const bool botLost = bot && bot->State() != AutoplayState::Won;
  return saveFailed || scriptFailed || botLost ? 1 : 0;
}

}  // namespace app
