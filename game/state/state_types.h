#pragma once
// Registers the game-state (game manager, save component, catalogues) types with the content registry.

namespace engine::content {
class Registry;
}

namespace game {

void RegisterStateTypes(engine::content::Registry& registry);

}  // namespace game
