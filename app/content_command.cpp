/*
 * Checks a content folder without starting the game and turns the result into an exit code, using
 * the same type and rule registrations as SetUpGame.
 */
#include "app/content_command.h"

#include <cstdio>
#include <system_error>

#include "engine/content/content_library.h"
#include "engine/content/registry.h"
#include "game/game_types.h"

namespace app {

int CheckContentTree(const std::filesystem::path& dir) {
  // Without this, a mistyped folder would be reported as a folder whose build.json is missing.
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    // The error_code overloads return false instead of throwing, so a path that cannot be examined
    // also prints "no such folder".
    const bool exists = std::filesystem::exists(dir, ec);
    std::fprintf(stderr, "%s: %s\n", dir.string().c_str(), exists ? "not a folder" : "no such folder");
    return 1;
  }
  engine::content::Registry registry;
  // Types and rules go in first: CheckContent is handed this registry.
  game::RegisterGameTypes(registry);
  game::RegisterGameRules(registry);
  std::vector<engine::content::ContentError> errors = engine::content::CheckContent(dir, registry);
  for (const auto& error : errors) std::fprintf(stderr, "%s\n", error.ToString().c_str());
  if (!errors.empty()) {
    std::fprintf(stderr, "%zu problem(s) in %s\n", errors.size(), dir.string().c_str());
    return 1;
  }
  std::printf("%s: content is valid\n", dir.string().c_str());
  return 0;
}

}  // namespace app
