#pragma once
// DataTypeBuilder: declares the authored fields of a registered record or data asset type. Made by
// Registry::AddRecord and Registry::AddAsset; calls chain.

#include <string>
#include <type_traits>
#include <utility>

#include "engine/content/field_codec.h"
#include "engine/content/reflected_type.h"

namespace engine::content {

template <class T>
class DataTypeBuilder {
 public:
  explicit DataTypeBuilder(ReflectedType& type) : type_(type) {}

  /// Authored as `"name": value`. Redeclaring a name replaces the field.
  template <class M, class C>
    requires(!std::is_function_v<M>)
  DataTypeBuilder& Field(std::string name, M C::*member) {
    type_.PutField({std::move(name), MakeFieldReader<T>(member)});
    return *this;
  }

 private:
  ReflectedType& type_;
};

}  // namespace engine::content
