#pragma once
// DataTypeBuilder: declares the authored fields of a registered record or data asset type. Made by
// Registry::AddRecord and Registry::AddAsset; calls chain.

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/content/field_declaration.h"
#include "engine/content/read_context.h"
#include "engine/content/reflected_type.h"

namespace engine::content {

template <class T>
class DataTypeBuilder {
 public:
  explicit DataTypeBuilder(ReflectedType& type) : type_(type) {}

  /// Authored as `"name": value`. Redeclaring a name replaces the field.
  template <class M, class C>
  requires(!std::is_function_v<M>) DataTypeBuilder& Field(std::string name, M C::*member) {
    type_.PutField(DeclareField<T>(std::move(name), member));
    return *this;
  }
  /// A number (or each number of a vector or list) that must lie in `range`.
  template <class M, class C>
  requires(!std::is_function_v<M>) DataTypeBuilder& Field(std::string name, M C::*member, NumberRange range) {
    type_.PutField(DeclareField<T>(type_.name, std::move(name), member, {range}));
    return *this;
  }
  /// A vector whose components each have their own range, in order.
  template <class M, class C>
  requires(!std::is_function_v<M>) DataTypeBuilder& Field(std::string name, M C::*member,
                                                          std::vector<NumberRange> perComponent) {
    type_.PutField(DeclareField<T>(type_.name, std::move(name), member, std::move(perComponent)));
    return *this;
  }

  /// A rule over the whole value, checked after its fields are read:
  /// `check(const T&, ReadContext&)` reports with `context.At(...)` and `context.Error(...)`.
  template <class F>
  DataTypeBuilder& Check(F check) {
    type_.check = [check = std::move(check)](const void* instance, ReadContext& context) {
      check(*static_cast<const T*>(instance), context);
    };
    return *this;
  }

 private:
  ReflectedType& type_;
};

}  // namespace engine::content
