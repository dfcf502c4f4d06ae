#pragma once
// Registers the scene-flow types with the content registry.

namespace engine::content {
class Registry;
}

namespace game {

void RegisterFlowTypes(engine::content::Registry& registry);

}  // namespace game
