#pragma once
// GameSetup: what every run of the game starts from, headless or in the window: the log (console and
// an optional file), the registered types and the game's rules, the content library (refused with
// each problem named when it has errors), the font text is measured with, and the desktop platform on
// the data folder. The session makes it before its runtime, which it outlives.
//
//   std::unique_ptr<GameSetup> game = SetUpGame({dataDir, contentDir, seed, logFile});
//   if (!game) return 1;   // the reason is on stderr
//   engine::Runtime runtime({clock, *game->platform, game->log, game->library.get(), &game->registry.Types()});

#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/content/content_library.h"
#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"

namespace app {

struct GameSetupOptions {
  std::filesystem::path dataDir;
  std::filesystem::path contentDir;
  std::uint64_t seed = 1;
  std::filesystem::path logFile;  ///< empty: the console only
};

struct GameSetup {
  GameSetup() = default;
  GameSetup(const GameSetup&) = delete;
  GameSetup& operator=(const GameSetup&) = delete;

  engine::Log log;
  engine::ConsoleLogSink console;
  std::unique_ptr<engine::FileLogSink> logFile;
  engine::content::Registry registry;
  std::unique_ptr<engine::content::ContentLibrary> library;
  std::unique_ptr<engine::DesktopPlatform> platform;
};

/// Null, after one line on stderr per problem, when the log file, the content, the font or the data
/// folder cannot be used.
std::unique_ptr<GameSetup> SetUpGame(const GameSetupOptions& options);

}  // namespace app
