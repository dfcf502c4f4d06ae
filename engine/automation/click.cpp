/*
 * Hands a click to one UI component of the object and turns a refusal into text. Clickable asks
 * the same components without clicking them.
 */
#include "engine/automation/click.h"

#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/pointer_click_receiver.h"

namespace engine::automation {

std::string ClickObject(SceneObject& object) {
  if (auto* button = object.GetComponent<ui::Button>()) {
    if (button->Click()) return {};
    // A button that refuses ends the attempt: the receiver is not tried, even if it would accept.
    // Clickable depends on this rule too.
    return ui::Describe(button->Refusal());
  }
  if (auto* receiver = object.GetComponent<ui::PointerClickReceiver>()) {
    if (receiver->Click()) return {};
    return ui::Describe(receiver->Refusal());
  }
  return "it has no button or pointer-click receiver";
}

bool Clickable(const SceneObject& object) {
  // The same order as ClickObject: a button takes the click before a pointer-click receiver.
  if (const auto* button = object.GetComponent<ui::Button>()) return button->Refusal() == ui::ClickRefusal::None;
  if (const auto* receiver = object.GetComponent<ui::PointerClickReceiver>())
    return receiver->Refusal() == ui::ClickRefusal::None;
  return false;
}

}  // namespace engine::automation
