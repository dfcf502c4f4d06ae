#pragma once
// ClickRefusal: why a widget did not take a click, for tools that click widgets by name.

namespace engine::ui {

enum class ClickRefusal {
  None,            ///< the click was taken
  Hidden,          ///< the object is not active in the hierarchy (or the widget is on no object)
  Disabled,        ///< the component is disabled
  NotInteractable  ///< a button whose `interactable` is off
};

/// "hidden", "disabled", "not interactable", or "" for None.
const char* Describe(ClickRefusal refusal);

}  // namespace engine::ui
