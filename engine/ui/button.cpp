/*
 * Tests a click's conditions in a fixed order, so a button failing several reports only the first:
 * Hidden, then Disabled, then NotInteractable.
 */
#include "engine/ui/button.h"

#include "engine/core/scene_object.h"

namespace engine::ui {

ClickRefusal Button::Refusal() const {
  if (!Attached() || !Object().ActiveInHierarchy()) return ClickRefusal::Hidden;
  if (!Enabled()) return ClickRefusal::Disabled;
  if (!interactable) return ClickRefusal::NotInteractable;
  return ClickRefusal::None;
}

bool Button::Click() {
  if (Refusal() != ClickRefusal::None) return false;
  onClick.Invoke();
  return true;
}

}  // namespace engine::ui
