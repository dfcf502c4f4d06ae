/*
 * Finds and updates a type's fields and an enum's values by linear search, matching names exactly,
 * case included.
 */
#include "engine/content/reflected_type.h"

#include <algorithm>

namespace engine::content {

// The pointer is into `fields`, so a later PutField that appends can leave it dangling.
const FieldInfo* ReflectedType::FindField(std::string_view fieldName) const {
  auto it = std::find_if(fields.begin(), fields.end(), [&](const FieldInfo& f) { return f.name == fieldName; });
  return it == fields.end() ? nullptr : &*it;
}

void ReflectedType::PutField(FieldInfo field) {
  auto it = std::find_if(fields.begin(), fields.end(), [&](const FieldInfo& f) { return f.name == field.name; });
  // Overwriting in place keeps the field's position in the list.
  if (it != fields.end()) {
    *it = std::move(field);
  } else {
    fields.push_back(std::move(field));
  }
}

std::optional<std::int64_t> EnumType::ValueOf(std::string_view valueName) const {
  for (const auto& [n, v] : values)
    if (n == valueName) return v;
  return std::nullopt;
}

bool EnumType::HasValue(std::int64_t value) const {
  return std::any_of(values.begin(), values.end(), [&](const auto& entry) { return entry.second == value; });
}

}  // namespace engine::content
