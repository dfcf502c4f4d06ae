#pragma once
// Registers the game-state (game manager, save component, catalogues) types with the content registry,
// and the rules the game relies on across content files (see library_rules.h).

namespace engine::content {
class Registry;
}

namespace game {

void RegisterStateTypes(engine::content::Registry& registry);

}  // namespace game
