#pragma once
// Per-type data the runtime needs about component classes: the name, the execution order, the
// methods callable by name (deferred calls, named messages, animation events, button actions),
// the routines startable by name, and how to copy a component.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

#include "engine/core/message_arg.h"
#include "engine/core/type_name.h"

namespace engine {

class Component;
class Routine;

using MethodFn = std::function<void(Component&, const MessageArg&)>;
using RoutineFn = std::function<Routine(Component&)>;
using CloneFn = std::function<std::unique_ptr<Component>(const Component&)>;
/// Whether an argument fits a method: empty when it does, else why not ("X expects a string but was
/// given an int"). For checking content before it runs; not for hot paths.
using ArgumentCheck = std::function<std::string(const MessageArg&)>;

struct ComponentTypeInfo {
  std::string name;
  /// Lower runs first: first-frame calls and ticks go in ascending order, then in creation order.
  int executionOrder = 0;
  std::map<std::string, MethodFn, std::less<>> methods;
  /// For each method that takes an argument, what the binding accepts (see ArgumentCheck).
  std::map<std::string, ArgumentCheck, std::less<>> argumentChecks;
  std::map<std::string, RoutineFn, std::less<>> routines;
  CloneFn clone;
};

/// A table of component types: per-type data (like a vtable) that the content registry fills when the
/// game registers its types, and that the runtime reads through the registry it was given. Each
/// registry owns its table, so two game sessions in one process never share one. Registering a type
/// again replaces its entry in place (references to it stay valid).
class TypeTable {
 public:
  ComponentTypeInfo& Register(std::type_index type, std::string name);
  const ComponentTypeInfo* Find(std::type_index type) const;
  const ComponentTypeInfo* FindByName(std::string_view name) const;

 private:
  std::map<std::type_index, ComponentTypeInfo> types_;
};

namespace detail {

template <class A>
std::decay_t<A> ArgAs(const MessageArg& arg, std::string_view method);

}  // namespace detail

/// Wraps a member function taking no argument or one (bool, int, float, string, SceneObject*,
/// or a pointer to a component type) as a MethodFn.
template <class T, class R>
MethodFn BindMethod(R (T::*fn)(), std::string_view = {}) {
  return [fn](Component& self, const MessageArg&) { (static_cast<T&>(self).*fn)(); };
}

template <class T, class R, class A>
MethodFn BindMethod(R (T::*fn)(A), std::string_view name = {}) {
  return [fn, method = std::string(name)](Component& self, const MessageArg& arg) {
    (static_cast<T&>(self).*fn)(detail::ArgAs<A>(arg, method));
  };
}

/// What BindMethod's binding of a method taking `A` accepts, named `name` in its message.
template <class A>
ArgumentCheck ArgumentCheckOf(std::string_view name) {
  return [method = std::string(name)](const MessageArg& arg) -> std::string {
    try {
      (void)detail::ArgAs<A>(arg, method);
      return {};
    } catch (const MessageArgError& error) {
      return error.what();
    }
  };
}

}  // namespace engine

#include "engine/core/type_table_args.inl"
