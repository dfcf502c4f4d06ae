#include "app/headless_run.h"

#include <chrono>
#include <cstdio>
#include <fmt/format.h>
#include <thread>

#include "app/ads_setup.h"
#include "app/game_setup.h"
#include "app/run_drivers.h"
#include "app/runtime_modules.h"
#include "engine/automation/game_probe.h"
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

  std::unique_ptr<GameSetup> game = SetUpGame({options.dataDir, options.contentDir, options.seed, options.logFile});
  if (!game) return 1;
  engine::Log& log = game->log;
  engine::content::ContentLibrary& library = *game->library;
  engine::DesktopPlatform* platform = game->platform.get();

  engine::FixedStepClock clock(options.frameSeconds);
  // The modules outlive the runtime: its last objects may still reach them as they go.
  RuntimeModules modules(library);
  // The script's buttons and axes are those of the content's bindings, so it is read once they are known.
  std::optional<engine::automation::Script> script;
  if (!LoadRunScript(options.script, ads->extensions, modules.input, script)) return kUsageError;
  engine::Runtime runtime({clock, *platform, log, &library});
  modules.Install(runtime);
  ads->Install(runtime);
  engine::automation::GameProbe probe(runtime, game->registry, &library);
  RunDrivers drivers(std::move(script), runtime, modules.input, probe, &ads->extensions, options.autoplay,
                     options.autoplayLevels);
  // A recorded window session pins each frame's duration.
  if (drivers.Runner()) drivers.Runner()->SetFrameTimeHandler([&clock](double seconds) { clock.SetStep(seconds); });
  engine::InstallQuitSignalHandlers();
  if (!runtime.Boot()) return 1;

  SceneAnnouncer announceScene;
  announceScene(runtime);

  auto start = std::chrono::steady_clock::now();
  std::int64_t frame = 0;
  while (!runtime.HasQuit() && (!options.frames || frame < *options.frames)) {
    if (engine::QuitSignalReceived()) platform->RequestQuit();
    if (!drivers.BeforeFrame()) break;
    runtime.Step();
    ++frame;
    announceScene(runtime);
    if (!options.frames && !drivers.Runner() && !drivers.Bot()) {
      // Open-ended runs keep game time in step with real time instead of spinning a core.
      std::this_thread::sleep_until(start + std::chrono::duration<double>(options.frameSeconds * static_cast<double>(frame)));
    }
  }
  runtime.Quit();
  const double gameSeconds = runtime.GetTime().time;
  if (drivers.Bot()) {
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
  return saveFailed || drivers.Failed() ? 1 : 0;
}

}  // namespace app
