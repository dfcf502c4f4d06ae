#pragma once
// Registers the game-state (game manager, save component, catalogues) types with the content registry,
// and the rules the game relies on across content files (see library_rules.h).

namespace engine::content {
class Registry;
}

namespace game {

void RegisterStateTypes(engine::content::Registry& registry);
/// The rules across content files that the game's state needs: every scene the game loads by name is
/// in the build list, and the start-up scene holds the game manager with its catalogues and the save
/// component.
void RegisterStateRules(engine::content::Registry& registry);

}  // namespace game
