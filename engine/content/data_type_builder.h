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
class DataTypeBuilder : public FieldDeclarations<DataTypeBuilder<T>, T> {
 public:
  explicit DataTypeBuilder(ReflectedType& type) : FieldDeclarations<DataTypeBuilder<T>, T>(type) {}
};

}  // namespace engine::content
