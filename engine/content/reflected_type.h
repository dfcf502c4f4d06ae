#pragma once
// Descriptions of the types a Registry knows: their names, factories and authored fields.

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/content/number_range.h"

namespace engine {
class Component;
}  // namespace engine

namespace engine::content {

class Asset;
class ReadContext;

/// Reads one authored value into its field. `instance` points at an object of exactly the type that
/// declared the field.
using FieldReader = std::function<void(void* instance, const nlohmann::json& value, ReadContext& context)>;

class Registry;

/// Writes one field's current value as JSON, for inspection: references as the object's name, data
/// assets and prefabs as their content path, enums by value name, rotations as Euler degrees.
using FieldWriter = std::function<nlohmann::json(const void* instance, const Registry& registry)>;

struct FieldInfo {
  std::string name;
  FieldReader read;
  FieldWriter write;
  /// The declared ranges of a numeric field, which `read` enforces: none (any value of its type), one
  /// (every number of it: each component of a vector, each element of a list) or one per component.
  std::vector<NumberRange> ranges;
};

/// Checks rules that span fields once they are all read (catalogue invariants, say); reports through
/// `context`, with paths relative to the checked value. Runs while content is checked.
using ValueCheck = std::function<void(const void* instance, ReadContext& context)>;

/// A registered type with authored fields: a component, a record or a data asset.
struct ReflectedType {
  std::string name;
  std::type_index type;
  std::vector<FieldInfo> fields;
  ValueCheck check;

  /// The field authored under `fieldName`, or null.
  const FieldInfo* FindField(std::string_view fieldName) const;
  /// Adds a field, replacing one already declared under the same name.
  void PutField(FieldInfo field);
};

/// Adds a component's live state (what a widget shows, say) to its inspected fields.
using LiveStateWriter = std::function<void(const engine::Component& component, nlohmann::json& out)>;

struct ComponentType : ReflectedType {
  /// A new instance with the type's default values.
  std::function<std::unique_ptr<engine::Component>()> create;
  /// The instance as a pointer to exactly this type, for FieldInfo::read.
  std::function<void*(engine::Component&)> self;
  /// May be empty.
  LiveStateWriter liveState;
};

struct AssetType : ReflectedType {
  std::function<std::shared_ptr<Asset>()> create;
  std::function<void*(Asset&)> self;
  /// Gives an instance back its default values (its path included), so a changed file can be read into
  /// the object the game already shares; empty when the type cannot be assigned.
  std::function<void(Asset&)> reset;
};

/// An enum whose values content files name (or give as their integer value).
struct EnumType {
  std::string name;
  std::type_index type;
  std::vector<std::pair<std::string, std::int64_t>> values;

  std::optional<std::int64_t> ValueOf(std::string_view valueName) const;
  bool HasValue(std::int64_t value) const;
};

}  // namespace engine::content
