/*
 * Checks authored AI content and reports gaps as library errors with a file and JSON path. One
 * pass covers the transitions of state assets, the other the state controllers in the scenes of
 * the build list. Both go on after an error, so one run lists every gap they find.
 */
#include "game/ai/ai_rules.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <typeindex>

#include "engine/content/library_context.h"
#include "engine/content/reflected_type.h"
#include "game/ai/state.h"
#include "game/ai/state_controller.h"

namespace game {
namespace {

// An absent field and an explicit null both count as not named; any other value passes, whatever
// its type.
bool Names(const nlohmann::json& transition, const char* field) {
  auto it = transition.find(field);
  return it != transition.end() && !it->is_null();
}

}  // namespace

void CheckStateTransitions(engine::content::LibraryContext& library) {
  for (const engine::content::AssetEntry& entry : library.Assets()) {
    // The cast also accepts types derived from State.
    if (!dynamic_cast<const State*>(entry.asset) || !entry.json) continue;
    auto list = entry.json->find("transition");
    if (list == entry.json->end() || !list->is_array()) continue;
    for (std::size_t i = 0; i < list->size(); ++i) {
      const nlohmann::json& transition = (*list)[i];
      if (!transition.is_object()) continue;  // reported by the file's own check
      if (!Names(transition, "decision"))
        library.Error(entry.path, fmt::format("/transition/{}", i),
                      "the transition has no decision; every transition needs one");
      // The path uses the zero-based position: a third transition without trueState is reported at
      // /transition/2/trueState. An empty transition object gives three errors.
      for (const char* target : {"trueState", "falseState"})
        if (!Names(transition, target))
          library.Error(
              entry.path, fmt::format("/transition/{}/{}", i, target),
              fmt::format("the transition has no {}; name a state, or the remain-state marker to stay", target));
    }
  }
}

void CheckEnemyBrains(engine::content::LibraryContext& library) {
  for (const std::string& scene : library.BuildList()) {
    const std::vector<engine::content::ObjectEntry>* objects = library.SceneObjects(scene);
    if (!objects) continue;
    for (const auto& object : *objects)
      for (const auto& component : object.components) {
        // This compares exact types, so a class derived from StateController would be passed over.
        if (component.type->type != std::type_index(typeid(StateController))) continue;
        for (const char* field : {"currentState", "remainState"})
          if (!component.Sets(field))
            library.Error(component.file, component.jsonPath,
                          fmt::format("the StateController of '{}' has no {}; the enemy's brain needs both its "
                                      "first state and the remain-state marker",
                                      object.name, field));
      }
  }
}

}  // namespace game
