#include "engine/ui/pointer_click_receiver.h"

#include "engine/core/scene_object.h"

namespace engine::ui {

engine::ActionList& PointerClickReceiver::AddEntry(std::function<void()> handler) {
  engine::ActionList& entry = entries.emplace_back();
  entry.AddListener(std::move(handler));
  return entry;
}

void PointerClickReceiver::ClearEntries() { entries.clear(); }

ClickRefusal PointerClickReceiver::Refusal() const {
  if (!Attached() || !Object().ActiveInHierarchy()) return ClickRefusal::Hidden;
  if (!Enabled()) return ClickRefusal::Disabled;
  return ClickRefusal::None;
}

bool PointerClickReceiver::Click() {
  if (Refusal() != ClickRefusal::None) return false;
  // A handler may add or clear entries (a dialog re-arming its close-on-tap): run over a copy.
  const std::vector<engine::ActionList> running = entries;
  for (const engine::ActionList& entry : running) entry.Invoke();
  return true;
}

}  // namespace engine::ui
