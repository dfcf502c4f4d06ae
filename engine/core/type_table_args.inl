#pragma once
// Argument conversion for BindMethod; included by type_table.h.

#include <string>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace engine::detail {

[[noreturn]] void ThrowArgMismatch(std::string_view method, std::string_view expected, const MessageArg& arg);

template <class A>
std::decay_t<A> ArgAs(const MessageArg& arg, std::string_view method) {
  using V = std::decay_t<A>;
  if constexpr (std::is_same_v<V, bool>) {
    if (auto* b = std::get_if<bool>(&arg)) return *b;
    ThrowArgMismatch(method, "a bool", arg);
  } else if constexpr (std::is_same_v<V, int>) {
    if (auto* i = std::get_if<int>(&arg)) return *i;
    ThrowArgMismatch(method, "an int", arg);
  } else if constexpr (std::is_same_v<V, float>) {
    if (auto* f = std::get_if<float>(&arg)) return *f;
    if (auto* i = std::get_if<int>(&arg)) return static_cast<float>(*i);
    ThrowArgMismatch(method, "a number", arg);
  } else if constexpr (std::is_same_v<V, std::string> || std::is_same_v<V, std::string_view>) {
    if (auto* s = std::get_if<std::string>(&arg)) return V(*s);
    ThrowArgMismatch(method, "a string", arg);
  } else if constexpr (std::is_same_v<V, SceneObject*>) {
    if (auto* o = std::get_if<Ref<SceneObject>>(&arg)) return o->Get();
    if (auto* c = std::get_if<Ref<Component>>(&arg)) return c->Get() ? &c->Get()->Object() : nullptr;
    if (std::holds_alternative<std::monostate>(arg)) return nullptr;
    ThrowArgMismatch(method, "a scene object", arg);
  } else if constexpr (std::is_pointer_v<V> && std::is_base_of_v<Component, std::remove_pointer_t<V>>) {
    using C = std::remove_pointer_t<V>;
    if (auto* c = std::get_if<Ref<Component>>(&arg)) return dynamic_cast<C*>(c->Get());
    if (auto* o = std::get_if<Ref<SceneObject>>(&arg)) return o->Get() ? o->Get()->template GetComponent<C>() : nullptr;
    if (std::holds_alternative<std::monostate>(arg)) return nullptr;
    ThrowArgMismatch(method, "a component", arg);
  } else {
    static_assert(sizeof(V) == 0, "BindMethod: unsupported argument type");
  }
}

}  // namespace engine::detail
