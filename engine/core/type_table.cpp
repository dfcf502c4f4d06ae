#include "engine/core/type_table.h"

#include <fmt/format.h>

namespace engine {

ComponentTypeInfo& TypeTable::Register(std::type_index type, std::string name) {
  // A fresh entry in the same place: methods, routines, order and clone of an earlier registration
  // must not linger, while references to the entry stay valid.
  ComponentTypeInfo& info = types_[type];
  info = ComponentTypeInfo{};
  info.name = std::move(name);
  return info;
}

const ComponentTypeInfo* TypeTable::Find(std::type_index type) const {
  auto it = types_.find(type);
  return it == types_.end() ? nullptr : &it->second;
}

const ComponentTypeInfo* TypeTable::FindByName(std::string_view name) const {
  for (const auto& [type, info] : types_)
    if (info.name == name) return &info;
  return nullptr;
}

namespace detail {

void ThrowArgMismatch(std::string_view method, std::string_view expected, const MessageArg& arg) {
  static constexpr const char* kinds[] = {"nothing",  "a bool",         "an int",     "a number",
                                          "a string", "a scene object", "a component"};
  throw MessageArgError(
      fmt::format("{} expects {} but was given {}", method.empty() ? "method" : method, expected, kinds[arg.index()]));
}

}  // namespace detail
}  // namespace engine
