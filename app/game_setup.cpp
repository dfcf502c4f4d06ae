/*
 * Builds what a run needs in dependency order: log, registry, content, font, platform. The first
 * stage that fails prints its reason and returns null, and the unique_ptr frees the stages already
 * built. The parts live in one heap object, so the addresses they are given of each other stay the
 * same when it is returned.
 */
#include "app/game_setup.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "engine/ui/font.h"
#include "game/game_types.h"

namespace app {

std::unique_ptr<GameSetup> SetUpGame(const GameSetupOptions& options) {
  auto game = std::make_unique<GameSetup>();
  game->log.AddSink(game->console);
  if (!options.logFile.empty()) {
    game->logFile = std::make_unique<engine::FileLogSink>(options.logFile);
    if (!game->logFile->Ok()) {
      std::fprintf(stderr, "arena: cannot write the log file %s\n", options.logFile.string().c_str());
      return nullptr;
    }
    game->log.AddSink(*game->logFile);
  }

  // Must precede LoadAll, which works through a library built on this registry.
  game::RegisterGameTypes(game->registry);
  game::RegisterGameRules(game->registry);
  game->library = std::make_unique<engine::content::ContentLibrary>(options.contentDir, game->registry);
  std::vector<engine::content::ContentError> errors = game->library->LoadAll();
  if (!errors.empty()) {
    for (const auto& error : errors) std::fprintf(stderr, "%s\n", error.ToString().c_str());
    std::fprintf(stderr, "arena: the game cannot start: %zu problem(s) in the content at %s\n", errors.size(),
                 options.contentDir.string().c_str());
    return nullptr;
  }

  // Text is laid out with the font the window draws with, headless or not.
  const std::filesystem::path fontFile = options.contentDir / "fonts" / "DejaVuSans.ttf";
  if (std::string error = engine::ui::Font::LoadDefault(fontFile); !error.empty()) {
    std::fprintf(stderr, "arena: the game cannot start: %s\n", error.c_str());
    return nullptr;
  }

  // The constructor reports failure by throwing, turned here into the null return of the other
  // stages. Coming last, it is not reached when content or font fails.
  try {
    game->platform =
        std::make_unique<engine::DesktopPlatform>(options.dataDir, ARENA_VERSION, options.seed, &game->log);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "arena: %s\n", e.what());
    return nullptr;
  }
  return game;
}

}  // namespace app
