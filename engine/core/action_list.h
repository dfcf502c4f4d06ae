#pragma once
// ActionList: what a button click, a pointer-click entry or a component's event runs. Authored actions
// name a target object, a method registered by one of its components and an optional argument; code
// adds listeners of its own. Invoke runs the authored actions in list order, then the listeners in the
// order they were added.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/message_arg.h"
#include "engine/core/ref.h"

namespace engine {

class SceneObject;

/// One authored action: calls `method` with `argument` on the first component of `target` whose type
/// registered that method (and, when `componentType` is set, whose registered type name it is: for
/// objects where two components register the same method, a button and the script it drives, say).
struct AuthoredAction {
  AuthoredAction() = default;
  AuthoredAction(Ref<SceneObject> actionTarget, std::string actionMethod, MessageArg actionArgument = {},
                 std::string actionComponentType = {})
      : target(std::move(actionTarget)),
        method(std::move(actionMethod)),
        argument(std::move(actionArgument)),
        componentType(std::move(actionComponentType)) {}

  Ref<SceneObject> target;
  std::string method;
  MessageArg argument;
  std::string componentType;
};

class ActionList {
 public:
  std::vector<AuthoredAction> actions;

  /// Adds a listener run after the authored actions, in the order added.
  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  /// Removes the listeners added by code; authored actions stay.
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t ListenerCount() const { return listeners_.size(); }
  bool Empty() const { return actions.empty() && listeners_.empty(); }

  /// Runs every action, then every listener. An action none of whose target's components has the
  /// method logs an error and the rest still run; an action whose target is gone throws
  /// MissingReferenceError (the runtime's guard around the caller logs it), like any missing reference.
  /// Lists that invoke each other more than 16 deep (a loop in content) stop there with an error.
  void Invoke() const;

 private:
  std::vector<std::function<void()>> listeners_;
};

}  // namespace engine
