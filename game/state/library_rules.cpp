/*
 * Cross-file checks that read content through LibraryContext and report each broken rule as an
 * error with a file and a JSON path. They work from the build list, whose first entry is taken as
 * the start-up scene. An empty list or a scene without an object list is skipped quietly, because
 * it has errors of its own and a second one would only add noise. StartupLevelCatalogue reports
 * nothing and returns a path instead.
 */
#include "game/state/library_rules.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/content/library_context.h"
#include "engine/content/reflected_type.h"
#include "game/state/game_manager.h"
#include "game/state/level_data.h"
#include "game/state/save_load.h"

namespace game {
namespace {

/// The scenes the game loads by name (SceneManagement): after the splash screen, at the end of the last level.
constexpr const char* kNamedScenes[] = {"SplashScreen", "MainMenu", "TheEnd"};

/// The kinds whose first instance registers and whose later ones remove their own scene object.
constexpr const char* kSingleInstanceTypes[] = {"GameManager", "SaveLoad",     "AdsController",
                                                "AdsManager",  "AdmobManager", "FirebaseObject",
                                                "InAppReview", "FPSDisplay",   "AlertMessage"};

// Compares exact types, so a component of a class derived from T is not found. The first match in
// object order, then component order, is returned; the pointer goes into `objects` and lasts no
// longer than that list.
template <class T>
const engine::content::ComponentEntry* FindComponent(const std::vector<engine::content::ObjectEntry>& objects) {
  for (const auto& object : objects)
    for (const auto& component : object.components)
      if (component.type->type == std::type_index(typeid(T))) return &component;
  return nullptr;
}

}  // namespace

void CheckSceneList(engine::content::LibraryContext& library) {
  const std::vector<std::string>& build = library.BuildList();
  if (build.empty()) return;  // build.json has errors of its own
  // Names must match character for character: `mainmenu` does not count as `MainMenu`.
  auto listed = [&](const std::string& name) { return std::find(build.begin(), build.end(), name) != build.end(); };
  for (const char* name : kNamedScenes)
    if (!listed(name))
      library.Error("build.json", "/scenes",
                    fmt::format("the scene '{}' is not in the build list; the game loads it by name", name));
  for (const auto& [path, catalogue] : library.AssetsOf<LevelData>()) {
    for (std::size_t i = 0; i < catalogue->levels.size(); ++i) {
      // A level with an empty sceneToLoad is reported too, unless the build list itself holds an
      // empty name. The path carries the list index, so the third level shows as
      // /levels/2/sceneToLoad.
      const Level& level = catalogue->levels[i];
      if (!listed(level.sceneToLoad))
        library.Error(path, fmt::format("/levels/{}/sceneToLoad", i),
                      fmt::format("the level '{}' plays the scene '{}', which is not in the build list", level.label,
                                  level.sceneToLoad));
    }
  }
}

void CheckSingleInstanceObjects(engine::content::LibraryContext& library) {
  for (const std::string& scene : library.BuildList()) {
    const std::vector<engine::content::ObjectEntry>* objects = library.SceneObjects(scene);
    if (!objects) continue;  // the scene has errors of its own
    for (const auto& object : *objects)
      for (const char* kind : kSingleInstanceTypes) {
        // Counts within one object, not across the scene: two GameManagers on separate objects
        // pass, since the later one then removes just its own object. Comparing registered names
        // lets the ad components be checked without including their headers.
        const auto count =
            std::count_if(object.components.begin(), object.components.end(),
                          [&](const engine::content::ComponentEntry& c) { return c.type->name == kind; });
        if (count > 1)
          library.Error(object.file, object.jsonPath + "/components",
                        fmt::format("the object '{}' has {} {} components; the game keeps one, and a second "
                                    "removes its object with the first on it",
                                    object.name, count, kind));
      }
  }
}

void CheckStartupScene(engine::content::LibraryContext& library) {
  const std::vector<std::string>& build = library.BuildList();
  if (build.empty()) return;
  const std::string& startup = build.front();
  const std::vector<engine::content::ObjectEntry>* objects = library.SceneObjects(startup);
  if (!objects) return;  // the scene has errors of its own
  const std::string file = engine::content::LibraryContext::SceneFile(startup);

  // The first of each registers; any later one removes itself.
  const engine::content::ComponentEntry* manager = FindComponent<GameManager>(*objects);
  if (!manager) {
    library.Error(file, "/objects",
                  fmt::format("the start-up scene '{}' has no GameManager; the game keeps its state there", startup));
  } else {
    const struct {
      const char* field;
      const char* what;
    } catalogues[] = {{"levelsData", "level"}, {"playerData", "character"}};
    // Both fields are tested in turn, so a manager with neither catalogue gets two errors.
    for (const auto& catalogue : catalogues)
      if (!manager->Sets(catalogue.field))
        library.Error(manager->file, manager->jsonPath,
                      fmt::format("the start-up GameManager has no {}; the game needs its {} catalogue",
                                  catalogue.field, catalogue.what));
  }
  // Reached even when the GameManager is absent, so a scene lacking both components gets both
  // errors.
  if (!FindComponent<SaveLoad>(*objects))
    library.Error(
        file, "/objects",
        fmt::format("the start-up scene '{}' has no SaveLoad; progress would never be loaded or saved", startup));
}

std::string StartupLevelCatalogue(engine::content::LibraryContext& library) {
  const std::vector<std::string>& build = library.BuildList();
  if (build.empty()) return {};
  const std::vector<engine::content::ObjectEntry>* objects = library.SceneObjects(build.front());
  const engine::content::ComponentEntry* manager = objects ? FindComponent<GameManager>(*objects) : nullptr;
  if (!manager || !manager->entry) return {};
  // This looks at the authored JSON, not at a loaded asset. A value that is not a string, such as
  // null, counts as naming no catalogue; calling `get` on it would throw.
  const auto field = manager->entry->find("levelsData");
  return field != manager->entry->end() && field->is_string() ? field->get<std::string>() : std::string();
}

}  // namespace game
