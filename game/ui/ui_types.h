#pragma once
// Registers the menu, shop, alert and readout components with the content registry.

namespace engine::content {
class Registry;
}

namespace game {

void RegisterGameUiTypes(engine::content::Registry& registry);

}  // namespace game
