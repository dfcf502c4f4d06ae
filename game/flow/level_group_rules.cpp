/*
 * Compares the number of levels in the start-up catalogue with the levelsGroup array of each
 * LevelManager in the build list's scenes, and reports an error for each one that falls short.
 * Only the counts are compared; the levelNumber values inside the groups are not looked at.
 */
#include "game/flow/level_group_rules.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>

#include "engine/content/library_context.h"
#include "engine/content/reflected_type.h"
#include "game/flow/level_manager.h"
#include "game/state/level_data.h"
#include "game/state/library_rules.h"

namespace game {

void CheckLevelGroups(engine::content::LibraryContext& library) {
  const std::string catalogue = StartupLevelCatalogue(library);
  const LevelData* levels = nullptr;
  // Content may hold several LevelData assets; the one whose path is the start-up catalogue's is
  // the one that counts.
  for (const auto& [path, data] : library.AssetsOf<LevelData>())
    if (path == catalogue) levels = data;
  if (!levels) return;  // reported by the start-up scene's own rule, or by the catalogue's file
  const std::size_t wanted = levels->levels.size();
  for (const std::string& scene : library.BuildList()) {
    const std::vector<engine::content::ObjectEntry>* objects = library.SceneObjects(scene);
    if (!objects) continue;
    for (const engine::content::ObjectEntry& object : *objects)
      for (const engine::content::ComponentEntry& component : object.components) {
        // Compares the exact type, so a class derived from LevelManager would not be checked.
        // Components without a JSON entry have no array to read and are skipped.
        if (component.type->type != std::type_index(typeid(LevelManager)) || !component.entry) continue;
        const auto groups = component.entry->find("levelsGroup");
        // A missing levelsGroup, or one that is not an array, counts as 0 and is reported as soon
        // as the catalogue has a level.
        const std::size_t count = groups != component.entry->end() && groups->is_array() ? groups->size() : 0;
        // Extra groups are accepted, since several may share one level: for 10 levels, 12 groups
        // pass and 9 are an error.
        if (count < wanted)
          library.Error(component.file, component.jsonPath + "/levelsGroup",
                        fmt::format("the LevelManager has {} level groups but {} has {} levels; a level past the "
                                    "groups would show nothing",
                                    count, catalogue, wanted));
      }
  }
}

}  // namespace game
