/*
 * Maps each refusal to a string literal, so callers never free the result; values outside the enum
 * give "".
 */
#include "engine/ui/click_refusal.h"

namespace engine::ui {

const char* Describe(ClickRefusal refusal) {
  switch (refusal) {
    case ClickRefusal::None: return "";
    case ClickRefusal::Hidden: return "hidden";
    case ClickRefusal::Disabled: return "disabled";
    case ClickRefusal::NotInteractable: return "not interactable";
  }
  return "";
}

}  // namespace engine::ui
