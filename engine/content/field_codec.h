#pragma once
// FieldCodec<T>: how an authored JSON value becomes a field of type T. Supported: bool, integers
// (range-checked), float, double, std::string, registered enums, glm vectors (arrays), glm::quat
// (Euler degrees), engine::LayerMask (an array of layer names or numbers), Ref<SceneObject> and
// Ref<component> ("#id"), std::shared_ptr (or std::weak_ptr) to a registered asset type ("data/x.json"),
// std::shared_ptr<const ObjectTemplate> ("prefabs/x.json"), engine::ActionList (see action_codec.h),
// std::vector of any of these, and registered records (objects). Specialise FieldCodec for other types.

#include <cstdint>
#include <fmt/format.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/content/action_codec.h"
#include "engine/content/asset.h"
#include "engine/content/number_range.h"
#include "engine/content/read_context.h"
#include "engine/core/component.h"
#include "engine/core/layer_mask.h"
#include "engine/core/object_template.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace engine::content {

namespace detail {

template <class T>
struct GlmVector : std::false_type {};
template <glm::length_t L, glm::qualifier Q>
struct GlmVector<glm::vec<L, float, Q>> : std::true_type {};

template <class T>
struct RefTarget {
  using type = void;
};
template <class T>
struct RefTarget<engine::Ref<T>> {
  using type = T;
};

template <class T>
struct SharedTarget {
  using type = void;
};
template <class T>
struct SharedTarget<std::shared_ptr<T>> {
  using type = T;
};

template <class T>
struct WeakTarget {
  using type = void;
};
template <class T>
struct WeakTarget<std::weak_ptr<T>> {
  using type = T;
};

template <class T>
struct VectorElement {
  using type = void;
};
template <class T>
struct VectorElement<std::vector<T>> {
  using type = T;
};

template <class T>
inline constexpr bool kUnsupported = false;

template <class C>
bool Carries(const engine::Component& component) {
  return dynamic_cast<const C*>(&component) != nullptr;
}

template <class A>
bool IsAsset(const Asset& asset) {
  return dynamic_cast<const A*>(&asset) != nullptr;
}

}  // namespace detail

template <class T>
struct FieldCodec {
  /// Reads `value` into `out`; a mismatch is reported on `context` and leaves `out` as it was.
  static void Read(const nlohmann::json& value, T& out, ReadContext& context) {
    using RefT = typename detail::RefTarget<T>::type;
    using Shared = typename detail::SharedTarget<T>::type;
    using Item = typename detail::VectorElement<T>::type;

    if constexpr (std::is_same_v<T, bool>) {
      context.ReadBool(value, out);
    } else if constexpr (std::is_integral_v<T>) {
      constexpr std::int64_t lowest =
          std::is_signed_v<T> ? static_cast<std::int64_t>(std::numeric_limits<T>::min()) : 0;
      constexpr std::int64_t highest = std::numeric_limits<T>::max() > std::numeric_limits<std::int64_t>::max()
                                           ? std::numeric_limits<std::int64_t>::max()
                                           : static_cast<std::int64_t>(std::numeric_limits<T>::max());
      std::int64_t read = 0;
      if (context.ReadInteger(value, lowest, highest, read)) out = static_cast<T>(read);
    } else if constexpr (std::is_same_v<T, float>) {
      context.ReadFloat(value, out);
    } else if constexpr (std::is_same_v<T, double>) {
      context.ReadDouble(value, out);
    } else if constexpr (std::is_same_v<T, std::string>) {
      context.ReadString(value, out);
    } else if constexpr (std::is_enum_v<T>) {
      std::int64_t read = 0;
      if (context.ReadEnum(typeid(T), value, read)) out = static_cast<T>(read);
    } else if constexpr (detail::GlmVector<T>::value) {
      float read[T::length()];
      if (context.ReadFloats(value, read, T::length()))
        for (glm::length_t i = 0; i < T::length(); ++i) out[i] = read[i];
    } else if constexpr (std::is_same_v<T, glm::quat>) {
      context.ReadRotation(value, out);
    } else if constexpr (std::is_same_v<T, engine::ActionList>) {
      ReadActionList(value, out, context);
    } else if constexpr (std::is_same_v<T, engine::LayerMask>) {
      context.ReadLayerMask(value, out);
    } else if constexpr (!std::is_void_v<RefT>) {
      static_assert(std::is_same_v<RefT, engine::SceneObject> || std::is_base_of_v<engine::Component, RefT>,
                    "FieldCodec: Ref fields must refer to SceneObject or a component type");
      engine::SceneObject* object = nullptr;
      if constexpr (std::is_same_v<RefT, engine::SceneObject>) {
        if (context.ResolveObject(value, nullptr, typeid(engine::SceneObject), object)) out = object;
      } else {
        if (context.ResolveObject(value, &detail::Carries<RefT>, typeid(RefT), object))
          out = object ? object->template GetComponent<RefT>() : nullptr;
      }
    } else if constexpr (std::is_same_v<T, std::shared_ptr<const engine::ObjectTemplate>>) {
      std::shared_ptr<const engine::ObjectTemplate> read;
      if (context.ResolvePrefab(value, read)) out = std::move(read);
    } else if constexpr (!std::is_void_v<Shared>) {
      using A = std::remove_const_t<Shared>;
      static_assert(std::is_base_of_v<Asset, A>,
                    "FieldCodec: std::shared_ptr fields must hold a data asset type or const ObjectTemplate");
      std::shared_ptr<Asset> read;
      if (context.ResolveAsset(value, &detail::IsAsset<A>, typeid(A), read)) out = std::dynamic_pointer_cast<A>(read);
    } else if constexpr (!std::is_void_v<typename detail::WeakTarget<T>::type>) {
      // A weak reference reads like a shared one; the library keeps the asset alive. Assets that refer
      // to each other in a loop (states of a state machine) hold each other this way.
      std::shared_ptr<typename detail::WeakTarget<T>::type> read;
      FieldCodec<decltype(read)>::Read(value, read, context);
      out = read;
    } else if constexpr (!std::is_void_v<Item>) {
      std::size_t count = 0;
      if (!context.ReadArraySize(value, count)) return;
      T read;
      read.reserve(count);
      for (std::size_t i = 0; i < count; ++i) {
        auto scope = context.At(i);
        Item item{};
        FieldCodec<Item>::Read(ReadContext::Element(value, i), item, context);
        read.push_back(std::move(item));
      }
      out = std::move(read);
    } else if constexpr (std::is_class_v<T>) {
      context.ReadRecord(typeid(T), value, static_cast<void*>(&out));
    } else {
      static_assert(detail::kUnsupported<T>, "FieldCodec: this field type cannot be authored");
    }
  }
};

/// The reader of field `member` for instances of `T` (which may inherit the member).
template <class T, class M, class C>
FieldReader MakeFieldReader(M C::*member) {
  static_assert(std::is_base_of_v<C, T>, "Field: the member must belong to the registered type or a base of it");
  return [member](void* instance, const nlohmann::json& value, ReadContext& context) {
    FieldCodec<M>::Read(value, static_cast<T*>(instance)->*member, context);
  };
}

namespace detail {

/// `component`: the vector component the number is (named "label[i]" in the message), or -1.
template <class N>
bool NumberInRange(N number, const NumberRange& range, std::string_view label, ReadContext& context,
                   int component = -1) {
  if (range.Contains(static_cast<double>(number))) return true;
  const std::string value =
      std::is_integral_v<N> ? fmt::format("{}", number) : ShortestNumber(number, std::is_same_v<N, float>);
  if (component < 0)
    context.Error(fmt::format("{} {} is outside {}", label, value, range.Describe()));
  else
    context.Error(fmt::format("{}[{}] {} is outside {}", label, component, value, range.Describe()));
  return false;
}

/// Checks every number of a read value against `ranges` (one for all, or one per vector component);
/// reports the first number outside.
template <class M>
bool InRanges(const M& value, const std::vector<NumberRange>& ranges, std::string_view label, ReadContext& context) {
  if constexpr (std::is_arithmetic_v<M> && !std::is_same_v<M, bool>) {
    return NumberInRange(value, ranges.front(), label, context);
  } else if constexpr (GlmVector<M>::value) {
    for (glm::length_t i = 0; i < M::length(); ++i) {
      const NumberRange& range = ranges.size() == 1 ? ranges.front() : ranges.at(static_cast<std::size_t>(i));
      auto scope = context.At(static_cast<std::size_t>(i));
      if (!NumberInRange(value[i], range, label, context, static_cast<int>(i))) return false;
    }
    return true;
  } else if constexpr (!std::is_void_v<typename VectorElement<M>::type>) {
    for (std::size_t i = 0; i < value.size(); ++i) {
      auto scope = context.At(i);
      if (!InRanges(value[i], ranges, label, context)) return false;
    }
    return true;
  } else {
    static_assert(kUnsupported<M>, "Field: only numbers, glm vectors and lists of them take a range");
    return false;
  }
}

}  // namespace detail

/// The reader of numeric field `member`, refusing a value outside `ranges` with "<label> <value> is
/// outside <range>"; a refused value leaves the field as it was. `label` is "Type.field".
template <class T, class M, class C>
FieldReader MakeFieldReader(M C::*member, std::vector<NumberRange> ranges, std::string label) {
  static_assert(std::is_base_of_v<C, T>, "Field: the member must belong to the registered type or a base of it");
  return [member, ranges = std::move(ranges), label = std::move(label)](void* instance, const nlohmann::json& value,
                                                                        ReadContext& context) {
    M& field = static_cast<T*>(instance)->*member;
    M read = field;
    const std::size_t errors = context.Errors().size();
    FieldCodec<M>::Read(value, read, context);
    // A value the codec refused is applied as the codec leaves it, as for any field; one outside its
    // range is not applied at all.
    if (context.Errors().size() == errors && !detail::InRanges(read, ranges, label, context)) return;
    field = std::move(read);
  };
}

}  // namespace engine::content
