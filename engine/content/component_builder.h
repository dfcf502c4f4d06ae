#pragma once
// ComponentBuilder: declares a registered component type's authored fields, named methods, named
// routines and execution order. Made by Registry::AddComponent; calls chain.

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/content/field_declaration.h"
#include "engine/content/reflected_type.h"
#include "engine/core/routine.h"
#include "engine/core/type_table.h"

namespace engine::content {

template <class T>
class ComponentBuilder : public FieldDeclarations<ComponentBuilder<T>, T> {
 public:
  /// Fields (`Field`) and whole-component rules (`Check`) come from FieldDeclarations; fields are
  /// authored as `"name": value` in the component's entry.
  ComponentBuilder(ComponentType& type, engine::ComponentTypeInfo& info)
      : FieldDeclarations<ComponentBuilder<T>, T>(type), type_(type), info_(info) {}

  /// Live state shown beside the fields when the component is inspected:
  /// `write(const T&, nlohmann::json& out)` adds members to `out`.
  template <class F>
  ComponentBuilder& LiveState(F write) {
    type_.liveState = [write = std::move(write)](const engine::Component& c, nlohmann::json& out) {
      write(static_cast<const T&>(c), out);
    };
    return *this;
  }

  /// Callable by name (SendMessage, Invoke, authored button actions). Takes no argument or one that
  /// engine::BindMethod accepts; for an overloaded name, cast to the overload wanted.
  template <class C, class R>
  ComponentBuilder& Method(std::string name, R (C::*method)()) {
    static_assert(std::is_base_of_v<C, T>, "Method: the member function must belong to the type or a base of it");
    info_.methods[name] = engine::BindMethod(method, name);
    info_.argumentChecks.erase(name);
    return *this;
  }
  template <class C, class R, class A>
  ComponentBuilder& Method(std::string name, R (C::*method)(A)) {
    static_assert(std::is_base_of_v<C, T>, "Method: the member function must belong to the type or a base of it");
    info_.methods[name] = engine::BindMethod(method, name);
    info_.argumentChecks[name] = engine::ArgumentCheckOf<A>(name);
    return *this;
  }

  /// Startable by name with Component::StartRoutine(name).
  template <class C>
  ComponentBuilder& Routine(std::string name, engine::Routine (C::*routine)()) {
    static_assert(std::is_base_of_v<C, T>, "Routine: the member function must belong to the type or a base of it");
    info_.routines[std::move(name)] = [routine](engine::Component& self) { return (static_cast<T&>(self).*routine)(); };
    return *this;
  }

  /// Lower runs first (first-frame calls and ticks); the default is 0.
  ComponentBuilder& Order(int executionOrder) {
    info_.executionOrder = executionOrder;
    return *this;
  }

 private:
  ComponentType& type_;
  engine::ComponentTypeInfo& info_;
};

}  // namespace engine::content
