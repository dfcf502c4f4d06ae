#include "engine/core/action_list.h"

#include <fmt/format.h>

#include "engine/core/runtime.h"
#include "engine/core/type_table.h"

namespace engine {
namespace {

// An action may click another button whose actions click back: content can build a loop. Deeper than
// this is such a loop, not a menu.
constexpr int kMaxNesting = 16;
// Per thread: game sessions on separate threads run their actions apart.
thread_local int nesting = 0;

struct NestingScope {
  NestingScope() { ++nesting; }
  ~NestingScope() { --nesting; }
};

}  // namespace

void ActionList::Invoke() const {
  if (nesting >= kMaxNesting) {
    const SceneObject* any = nullptr;
    for (const AuthoredAction& action : actions)
      if ((any = action.target.Get())) break;
    if (any) any->GetRuntime().GetLog().Error("Actions call each other in a loop; the innermost call was skipped");
    return;
  }
  NestingScope scope;
  // Listeners may add or remove listeners, or destroy this list's owner: run over copies.
  const std::vector<AuthoredAction> authored = actions;
  const std::vector<std::function<void()>> listeners = listeners_;
  for (const AuthoredAction& action : authored) {
    SceneObject* target = action.target.Get();
    if (!target) {
      // No runtime to log to without a target: the caller's guard logs this one.
      throw MissingReferenceError(
          fmt::format("The target of the action '{}' has been destroyed or was never assigned.", action.method));
    }
    Component* receiver = nullptr;
    for (const auto& component : target->Components()) {
      const ComponentTypeInfo* info = component->TypeInfo();
      if (info && info->methods.contains(action.method) &&
          (action.componentType.empty() || info->name == action.componentType)) {
        receiver = component.get();
        break;
      }
    }
    if (!receiver) {
      target->GetRuntime().GetLog().Error(
          fmt::format("The action '{}' has no receiver on '{}'", action.method, target->name));
      continue;
    }
    target->GetRuntime().CallMethod(*receiver, action.method, action.argument);
  }
  for (const auto& listener : listeners) listener();
}

}  // namespace engine
