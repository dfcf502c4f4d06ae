#pragma once
// Registers the animation data assets, their records and enums, and the Animator component with the
// content registry.

namespace engine::content {
class Registry;
}

namespace engine::animation {

void RegisterAnimationTypes(engine::content::Registry& registry);

}  // namespace engine::animation
