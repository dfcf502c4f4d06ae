#pragma once
// A pointer click on a scene object, as a script or the autoplay bot gives it.

#include <string>

namespace engine {
class SceneObject;
}

namespace engine::automation {

/// Clicks `object`'s button, or else its pointer-click receiver. Returns empty when the click went
/// through, else why nothing was clicked ("hidden", "not interactable", "has no button or
/// pointer-click receiver", ...).
std::string ClickObject(SceneObject& object);
/// True when ClickObject(object) would go through now; clicks nothing, so a bot can look before it taps.
bool Clickable(const SceneObject& object);

}  // namespace engine::automation
