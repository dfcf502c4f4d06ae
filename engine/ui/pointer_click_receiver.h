#pragma once
// PointerClickReceiver: runs a list of handlers when its object is clicked (a tap anywhere on a panel,
// for instance). Entries come from content or from code, and run in list order.

#include <functional>
#include <vector>

#include "engine/core/action_list.h"
#include "engine/core/component.h"
#include "engine/ui/click_refusal.h"

namespace engine::ui {

class PointerClickReceiver : public Component {
 public:
  std::vector<engine::ActionList> entries;  ///< each click runs them all, in order

  /// Appends an entry whose only listener is `handler`; returns it (valid until entries change).
  engine::ActionList& AddEntry(std::function<void()> handler);
  /// Removes every entry.
  void ClearEntries();

  /// Runs every entry in order and returns true, or does nothing and returns false when the object is
  /// hidden or the component disabled. Entries added or cleared by a handler take effect on the next
  /// click. What an action throws propagates to the caller.
  bool Click();
  /// Why a click now would do nothing, or None.
  ClickRefusal Refusal() const;
};

}  // namespace engine::ui
