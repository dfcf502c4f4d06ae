#pragma once
// FieldWriter<T>: a field's current value as JSON, the mirror of FieldCodec for inspection. Object and
// component references write as the object's name (null when empty or gone), data assets and prefabs as
// their content path, enums by value name, glm vectors as arrays, rotations as Euler degrees in [0, 360),
// layer masks as arrays of layer numbers, action lists as arrays of {"target", "method", "argument"},
// lists as arrays, records as objects.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/field_codec.h"
#include "engine/content/reflected_type.h"
#include "engine/core/action_list.h"
#include "engine/core/component.h"
#include "engine/core/object_template.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace engine::content {

/// An action's argument as JSON: a plain value, {"object": name} or {"component": name, "type": type}.
nlohmann::json WriteMessageArg(const engine::MessageArg& arg);
nlohmann::json WriteActionList(const engine::ActionList& list);
/// An enum's value name, or the integer when the value has no name.
nlohmann::json WriteEnum(std::type_index type, std::int64_t value, const Registry& registry);
/// A registered record's fields; null when `type` is not a registered record.
nlohmann::json WriteRecord(std::type_index type, const void* instance, const Registry& registry);
/// Euler degrees [x, y, z] in [0, 360).
nlohmann::json WriteRotation(const glm::quat& rotation);
/// A float as the shortest decimal that reads back as the same float (0.1f writes 0.1, not
/// 0.10000000149011612).
nlohmann::json WriteFloat(float value);

template <class T>
struct FieldWriterCodec {
  static nlohmann::json Write(const T& value, const Registry& registry) {
    using RefT = typename detail::RefTarget<T>::type;
    using Shared = typename detail::SharedTarget<T>::type;
    using Item = typename detail::VectorElement<T>::type;

    if constexpr (std::is_same_v<T, float>) {
      return WriteFloat(value);
    } else if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
      return value;
    } else if constexpr (std::is_enum_v<T>) {
      return WriteEnum(typeid(T), static_cast<std::int64_t>(value), registry);
    } else if constexpr (detail::GlmVector<T>::value) {
      nlohmann::json out = nlohmann::json::array();
      for (glm::length_t i = 0; i < T::length(); ++i) out.push_back(WriteFloat(value[i]));
      return out;
    } else if constexpr (std::is_same_v<T, glm::quat>) {
      return WriteRotation(value);
    } else if constexpr (std::is_same_v<T, engine::ActionList>) {
      return WriteActionList(value);
    } else if constexpr (std::is_same_v<T, engine::LayerMask>) {
      nlohmann::json out = nlohmann::json::array();
      for (int layer = 0; layer < 32; ++layer)
        if (value.Contains(layer)) out.push_back(layer);
      return out;
    } else if constexpr (!std::is_void_v<RefT>) {
      const auto* target = value.Get();
      if (!target) return nullptr;
      if constexpr (std::is_same_v<RefT, engine::SceneObject>) {
        return target->name;
      } else {
        return target->Attached() ? nlohmann::json(target->Object().name) : nlohmann::json();
      }
    } else if constexpr (std::is_same_v<T, std::shared_ptr<const engine::ObjectTemplate>>) {
      return value ? nlohmann::json(value->Name()) : nlohmann::json();
    } else if constexpr (!std::is_void_v<Shared>) {
      return value ? nlohmann::json(value->path) : nlohmann::json();
    } else if constexpr (!std::is_void_v<typename detail::WeakTarget<T>::type>) {
      const auto target = value.lock();
      return target ? nlohmann::json(target->path) : nlohmann::json();
    } else if constexpr (!std::is_void_v<Item>) {
      nlohmann::json out = nlohmann::json::array();
      for (const auto& item : value) out.push_back(FieldWriterCodec<Item>::Write(item, registry));
      return out;
    } else if constexpr (std::is_class_v<T>) {
      return WriteRecord(typeid(T), &value, registry);
    } else {
      static_assert(detail::kUnsupported<T>, "FieldWriter: this field type cannot be written");
    }
  }
};

/// The writer of field `member` for instances of `T` (which may inherit the member).
template <class T, class M, class C>
FieldWriter MakeFieldWriter(M C::*member) {
  return [member](const void* instance, const Registry& registry) {
    return FieldWriterCodec<M>::Write(static_cast<const T*>(instance)->*member, registry);
  };
}

}  // namespace engine::content
