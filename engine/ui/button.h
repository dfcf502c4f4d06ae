#pragma once
// Button: runs its onClick actions when clicked, if it is shown, enabled and interactable. A button
// that is not interactable is still drawn (dimmed) and still blocks clicks to what lies beneath it.

#include "engine/core/action_list.h"
#include "engine/core/component.h"
#include "engine/ui/click_refusal.h"

namespace engine::ui {

class Button : public Component {
 public:
  bool interactable = true;    ///< off: drawn dimmed, blocks clicks, runs nothing
  engine::ActionList onClick;  ///< run by each accepted click

  /// Runs onClick.Invoke() and returns true, or does nothing and returns false when Refusal() says why.
  /// What an action throws (a missing reference) propagates to the caller.
  bool Click();
  /// Why a click now would do nothing, or None.
  ClickRefusal Refusal() const;
};

}  // namespace engine::ui
