#include "app/headless_run.h"

#include <chrono>
#include <cstdio>
#include <fmt/format.h>
#include <thread>

#include "engine/content/content_library.h"
#include "engine/content/registry.h"
#include "engine/core/quit_signals.h"
#include "engine/core/runtime.h"
#include "game/game_types.h"
#include "game/state/save_load.h"

#ifndef ARENA_VERSION
#define ARENA_VERSION "0.0.0"
#endif

namespace app {

int RunHeadless(const HeadlessOptions& options) {
  engine::Log log;
  engine::ConsoleLogSink console;
  log.AddSink(console);
  std::unique_ptr<engine::FileLogSink> logFile;
  if (!options.logFile.empty()) {
    logFile = std::make_unique<engine::FileLogSink>(options.logFile);
    if (!logFile->Ok()) {
      std::fprintf(stderr, "arena: cannot write the log file %s\n", options.logFile.string().c_str());
      return 1;
    }
    log.AddSink(*logFile);
  }

  engine::content::Registry registry;
  game::RegisterGameTypes(registry);
  engine::content::ContentLibrary library(options.contentDir, registry);
  std::vector<engine::content::ContentError> errors = library.LoadAll();
  if (!errors.empty()) {
    for (const auto& error : errors) std::fprintf(stderr, "%s\n", error.ToString().c_str());
    std::fprintf(stderr, "arena: the game cannot start: %zu problem(s) in the content at %s\n", errors.size(),
                 options.contentDir.string().c_str());
    return 1;
  }

  std::unique_ptr<engine::DesktopPlatform> platform;
  try {
    platform = std::make_unique<engine::DesktopPlatform>(options.dataDir, ARENA_VERSION, options.seed, &log);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "arena: %s\n", e.what());
    return 1;
  }

  engine::FixedStepClock clock(options.frameSeconds);
  engine::Runtime runtime({clock, *platform, log, &library});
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
  while (!runtime.HasQuit() && (!options.frames || frame < *options.frames)) {
    if (engine::QuitSignalReceived()) platform->RequestQuit();
    runtime.Step();
    ++frame;
    announceScene();
    if (!options.frames) {
      // Open-ended runs keep game time in step with real time instead of spinning a core.
      std::this_thread::sleep_until(start + std::chrono::duration<double>(options.frameSeconds * static_cast<double>(frame)));
    }
  }
  runtime.Quit();
  std::printf("[arena] quit after %lld frames (%.2f s of game time)\n", static_cast<long long>(frame),
              runtime.GetTime().time);
  // The save component has logged why; the exit code tells whoever ran the game that the progress
  // of this run was not kept.
  return game::SaveLoad::lastWrite == game::SaveResult::Failed ? 1 : 0;
}

}  // namespace app
