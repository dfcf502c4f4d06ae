#pragma once
// Registers the player character and camera types with the content registry.

namespace engine::content {
class Registry;
}

namespace game {

void RegisterPlayerTypes(engine::content::Registry& registry);

}  // namespace game
