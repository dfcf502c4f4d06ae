#pragma once
// DeclareField: the FieldInfo a type builder adds for `"name": value`, with its optional ranges.

#include <cassert>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/field_codec.h"
#include "engine/content/field_writer.h"
#include "engine/content/number_range.h"
#include "engine/content/reflected_type.h"

namespace engine::content {

/// Field `member` of `T`, taking any value of its type.
template <class T, class M, class C>
FieldInfo DeclareField(std::string name, M C::*member) {
  return {std::move(name), MakeFieldReader<T>(member), MakeFieldWriter<T>(member), {}};
}

/// Numeric field `member` of `T`, registered under `typeName`, refusing a number outside `ranges`
/// (see FieldInfo::ranges).
template <class T, class M, class C>
FieldInfo DeclareField(const std::string& typeName, std::string name, M C::*member, std::vector<NumberRange> ranges) {
  if constexpr (detail::GlmVector<M>::value)
    assert((ranges.size() == 1 || ranges.size() == static_cast<std::size_t>(M::length())) &&
           "Field: give one range for every component or one per component");
  FieldReader read = MakeFieldReader<T>(member, ranges, typeName + "." + name);
  return {std::move(name), std::move(read), MakeFieldWriter<T>(member), std::move(ranges)};
}

}  // namespace engine::content
