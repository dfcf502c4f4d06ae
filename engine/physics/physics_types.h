#pragma once
// Registers the colliders and the character body with the content registry.

namespace engine::content {
class Registry;
}

namespace engine::physics {

void RegisterPhysicsTypes(engine::content::Registry& registry);

}  // namespace engine::physics
