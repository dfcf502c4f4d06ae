#pragma once
// DeclareField: the FieldInfo a type builder adds for `"name": value`, with its optional ranges.

#include <cassert>
#include <string>
#include <type_traits>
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

/// The field and whole-value declarations both type builders offer; `Builder` is the builder itself,
/// so that calls chain with its own.
template <class Builder, class T>
class FieldDeclarations {
 public:
  /// Authored as `"name": value`. Redeclaring a name replaces the field.
  template <class M, class C>
  requires(!std::is_function_v<M>) Builder& Field(std::string name, M C::*member) {
    declared_.PutField(DeclareField<T>(std::move(name), member));
    return Self();
  }
  /// A number (or each number of a vector or list) that must lie in `range`.
  template <class M, class C>
  requires(!std::is_function_v<M>) Builder& Field(std::string name, M C::*member, NumberRange range) {
    declared_.PutField(DeclareField<T>(declared_.name, std::move(name), member, {range}));
    return Self();
  }
  /// A vector whose components each have their own range, in order.
  template <class M, class C>
  requires(!std::is_function_v<M>) Builder& Field(std::string name, M C::*member,
                                                  std::vector<NumberRange> perComponent) {
    declared_.PutField(DeclareField<T>(declared_.name, std::move(name), member, std::move(perComponent)));
    return Self();
  }

  /// A rule over the whole value, checked after its fields are read:
  /// `check(const T&, ReadContext&)` reports with `context.At(...)` and `context.Error(...)`.
  template <class F>
  Builder& Check(F check) {
    declared_.check = [check = std::move(check)](const void* instance, ReadContext& context) {
      check(*static_cast<const T*>(instance), context);
    };
    return Self();
  }

 protected:
  explicit FieldDeclarations(ReflectedType& declared) : declared_(declared) {}

 private:
  Builder& Self() { return static_cast<Builder&>(*this); }
  ReflectedType& declared_;
};

}  // namespace engine::content
