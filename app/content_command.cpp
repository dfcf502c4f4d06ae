#include "app/content_command.h"

#include <cstdio>

#include "engine/content/content_library.h"
#include "engine/content/registry.h"
#include "game/game_types.h"

namespace app {

int CheckContentTree(const std::filesystem::path& dir) {
  engine::content::Registry registry;
  game::RegisterGameTypes(registry);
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
