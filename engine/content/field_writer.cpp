/*
 * Holds the non-template writers that FieldWriterCodec picks by field type. WriteEnum and
 * WriteRecord look the type up in the Registry, and WriteRecord runs each field's stored writer,
 * which can lead back here for nested values. An empty reference, an unregistered record or a
 * non-finite float becomes null instead of failing.
 */
#include "engine/content/field_writer.h"

#include <charconv>
#include <cmath>

#include "engine/content/registry.h"
#include "engine/core/type_table.h"
#include "engine/math/euler.h"

namespace engine::content {

nlohmann::json WriteMessageArg(const engine::MessageArg& arg) {
  struct Visitor {
    nlohmann::json operator()(std::monostate) const { return nullptr; }
    nlohmann::json operator()(bool b) const { return b; }
    nlohmann::json operator()(int i) const { return i; }
    nlohmann::json operator()(float f) const { return f; }
    nlohmann::json operator()(const std::string& s) const { return s; }
    nlohmann::json operator()(const Ref<SceneObject>& o) const {
      return {{"object", o ? nlohmann::json(o->name) : nlohmann::json()}};
    }
    nlohmann::json operator()(const Ref<Component>& c) const {
      // Object() is asked only of an attached component; an empty or detached one writes a null
      // "component" and no "type".
      if (!c || !c->Attached()) return {{"component", nullptr}};
      return {{"component", c->Object().name}, {"type", TypeName(*c)}};
    }
  };
  return std::visit(Visitor{}, arg);
}

nlohmann::json WriteActionList(const engine::ActionList& list) {
  nlohmann::json out = nlohmann::json::array();
  for (const AuthoredAction& action : list.actions) {
    nlohmann::json entry = {{"target", action.target ? nlohmann::json(action.target->name) : nlohmann::json()},
                            {"method", action.method}};
    // "type" and "argument" are left out when unset, so an action without an argument differs from
    // one with a null value. A missing target is still written, as null.
    if (!action.componentType.empty()) entry["type"] = action.componentType;
    if (!std::holds_alternative<std::monostate>(action.argument)) entry["argument"] = WriteMessageArg(action.argument);
    out.push_back(std::move(entry));
  }
  return out;
}

// If two names share a value, the first one met in the enum's list is written.
nlohmann::json WriteEnum(std::type_index type, std::int64_t value, const Registry& registry) {
  if (const EnumType* e = registry.FindEnum(type))
    for (const auto& [name, v] : e->values)
      if (v == value) return name;
  return value;
}

nlohmann::json WriteRecord(std::type_index type, const void* instance, const Registry& registry) {
  const ReflectedType* record = registry.FindRecord(type);
  if (!record) return nullptr;
  nlohmann::json out = nlohmann::json::object();
  // A field without a writer is left out of the object, not written as null.
  for (const FieldInfo& field : record->fields)
    if (field.write) out[field.name] = field.write(instance, registry);
  return out;
}

nlohmann::json WriteRotation(const glm::quat& rotation) {
  const glm::vec3 degrees = engine::math::EulerDegrees(rotation);
  return {WriteFloat(degrees.x), WriteFloat(degrees.y), WriteFloat(degrees.z)};
}

nlohmann::json WriteFloat(float value) {
  if (!std::isfinite(value)) return nullptr;  // JSON has no NaN or infinity
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  // For 0.1f, to_chars gives "0.1", and parsing that as a double gives the double nearest 0.1,
  // which prints short. Widening the float directly would keep its rounding error; that value
  // remains only if to_chars fails.
  double shortest = value;
  if (ec == std::errc()) std::from_chars(buffer, end, shortest);
  return shortest;
}

}  // namespace engine::content
