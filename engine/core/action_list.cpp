#include "engine/core/action_list.h"

#include <fmt/format.h>

#include "engine/core/runtime.h"
#include "engine/core/type_table.h"

namespace engine {

void ActionList::Invoke() const {
  // Listeners may add or remove listeners, or destroy this list's owner: run over copies.
  const std::vector<AuthoredAction> authored = actions;
  const std::vector<std::function<void()>> listeners = listeners_;
  for (const AuthoredAction& action : authored) {
    SceneObject* target = action.target.Get();
    if (!target) {
      // No runtime to log to without a target: the caller's guard logs this one.
      throw MissingReferenceError(fmt::format("The target of the action '{}' has been destroyed or was never assigned.",
                                              action.method));
    }
    Component* receiver = nullptr;
    for (const auto& component : target->Components()) {
      const ComponentTypeInfo* info = TypeTable::Global().Find(typeid(*component));
      if (info && info->methods.contains(action.method)) {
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
