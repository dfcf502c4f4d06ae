/*
 * Reads authored JSON into C++ values and turns problems into errors that carry the file and a
 * JSON Pointer. Callers push a path step with At before reading a member or element, and Error and
 * NoteDependency record wherever the path then stands. The Read functions with a bool result
 * report a bad value and return false. The Resolve functions depend on the mode: checking tests a
 * reference against the declarations or the store's files and leaves the output null, while
 * building looks up the target and lets a missing one stay null without an error.
 */
#include "engine/content/read_context.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/content/content_store.h"
#include "engine/content/prefab_template.h"
#include "engine/content/registry.h"
#include "engine/core/component.h"
#include "engine/core/layer_mask.h"
#include "engine/core/layer_table.h"
#include "engine/core/object_template.h"
#include "engine/core/text_escape.h"

namespace engine::content {

namespace {

// Nesting beyond this is certainly not authored content; stopping here keeps recursion bounded.
constexpr std::size_t kMaxDepth = 200;

// Escapes one key for a JSON Pointer, in which '/' separates steps and '~' starts an escape:
// "a/b~c" becomes "a~1b~0c". Going character by character keeps the '~' of an escape from being
// escaped again.
std::string EscapePointerToken(std::string_view token) {
  std::string out;
  out.reserve(token.size());
  for (char c : token) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

ReadContext::ReadContext(Mode mode, const Registry& registry, const ContentStore* store, std::string file)
    : mode_(mode), registry_(registry), store_(store), file_(std::move(file)) {}

ReadContext::PathScope ReadContext::At(std::string_view key) {
  path_.push_back({key, 0, false});
  return PathScope(*this);
}

ReadContext::PathScope ReadContext::At(std::size_t index) {
  path_.push_back({{}, index, true});
  return PathScope(*this);
}

// Joins the steps from the root down: key "objects", index 2 and key "name" give
// "/objects/2/name". An empty path gives "/", so that a message still shows a place.
std::string ReadContext::Pointer() const {
  if (path_.empty()) return "/";
  std::string out;
  for (const PathStep& step : path_)
    out += "/" + (step.isIndex ? std::to_string(step.index) : EscapePointerToken(step.key));
  return out;
}

bool ReadContext::TooDeep() const { return path_.size() > kMaxDepth; }

// Keys and values quoted in messages come from the file; none of them reaches a message raw.
void ReadContext::Error(std::string message) {
  errors_.push_back({engine::EscapeControlCharacters(file_), engine::EscapeControlCharacters(Pointer()),
                     engine::EscapeControlCharacters(message)});
}

// Leaves the list empty, so a second call returns only what was reported in between.
std::vector<ContentError> ReadContext::TakeErrors() { return std::exchange(errors_, {}); }

void ReadContext::NoteDependency(std::string path) { dependencies_.push_back({std::move(path), Pointer()}); }

bool ReadContext::ReadBool(const nlohmann::json& value, bool& out) {
  if (!value.is_boolean()) {
    Error("expected true or false");
    return false;
  }
  out = value.get<bool>();
  return true;
}

bool ReadContext::ReadInteger(const nlohmann::json& value, std::int64_t min, std::int64_t max, std::int64_t& out) {
  // A value written as 3.0 is a floating-point number to the JSON library and is refused, even
  // though it is whole.
  if (!value.is_number_integer()) {
    Error("expected an integer");
    return false;
  }
  bool fits = false;
  std::int64_t read = 0;
  // The parser stores non-negative integers as unsigned, so they can exceed the signed maximum.
  // 9223372036854775808 is one too many: `fits` becomes false and the converted `read` is not
  // used. Both bounds are inclusive, and `out` changes only on success.
  if (value.is_number_unsigned()) {
    auto u = value.get<std::uint64_t>();
    fits = u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    read = static_cast<std::int64_t>(u);
  } else {
    read = value.get<std::int64_t>();
    fits = true;
  }
  if (!fits || read < min || read > max) {
    Error(value.dump() + " is out of range (" + std::to_string(min) + " to " + std::to_string(max) + ")");
    return false;
  }
  out = read;
  return true;
}

bool ReadContext::ReadDouble(const nlohmann::json& value, double& out) {
  if (!value.is_number()) {
    Error("expected a number");
    return false;
  }
  out = value.get<double>();
  return true;
}

bool ReadContext::ReadFloat(const nlohmann::json& value, float& out) {
  double read = 0.0;
  if (!ReadDouble(value, read)) return false;
  // Compared as a double before the cast, because converting a value beyond the float range is
  // undefined. 1e39 is refused, the largest float being about 3.4e38; a tiny value such as 1e-50
  // passes and becomes 0.
  if (std::abs(read) > static_cast<double>(std::numeric_limits<float>::max())) {
    Error(value.dump() + " is out of range for a float");
    return false;
  }
  out = static_cast<float>(read);
  return true;
}

bool ReadContext::ReadString(const nlohmann::json& value, std::string& out) {
  if (!value.is_string()) {
    Error("expected a string");
    return false;
  }
  out = value.get<std::string>();
  return true;
}

// Stops at the first bad element, when those before it are already in `out`. A caller that needs
// all or nothing passes a buffer of its own, as ReadRotation does.
bool ReadContext::ReadFloats(const nlohmann::json& value, float* out, std::size_t count) {
  if (!value.is_array() || value.size() != count) {
    Error("expected an array of " + std::to_string(count) + " numbers");
    return false;
  }
  for (std::size_t i = 0; i < count; ++i) {
    auto scope = At(i);
    if (!ReadFloat(value[i], out[i])) return false;
  }
  return true;
}

bool ReadContext::ReadRotation(const nlohmann::json& value, glm::quat& out) {
  float degrees[3] = {0.0f, 0.0f, 0.0f};
  if (!ReadFloats(value, degrees, 3)) return false;
  // Content is authored in the editor's convention: roll about z first, then pitch about x, then yaw
  // about y, so that a yaw-only rotation reads as the heading it looks like.
  auto about = [](float deg, const glm::vec3& axis) { return glm::angleAxis(glm::radians(deg), axis); };
  // The array holds degrees in x, y, z order, while the factors stand as y, x, z because the
  // rightmost one acts first. [0, 90, 0] makes the x and z factors identities and leaves a turn of
  // 90 degrees about y.
  out = about(degrees[1], {0.0f, 1.0f, 0.0f}) * about(degrees[0], {1.0f, 0.0f, 0.0f}) *
        about(degrees[2], {0.0f, 0.0f, 1.0f});
  return true;
}

bool ReadContext::ReadEnum(std::type_index type, const nlohmann::json& value, std::int64_t& out) {
  const EnumType* e = registry_.FindEnum(type);
  if (!e) {
    Error("the enum type " + registry_.NameOf(type) + " is not registered");
    return false;
  }
  if (value.is_string()) {
    const auto& name = value.get_ref<const std::string&>();
    if (auto v = e->ValueOf(name)) {
      out = *v;
      return true;
    }
    Error(e->name + " has no value " + Quoted(name));
    return false;
  }
  if (value.is_number_integer()) {
    std::int64_t v = 0;
    // The full 64-bit range is allowed because the registered values decide, not a span: an enum
    // with the values 1 and 4 refuses 2 just below.
    if (!ReadInteger(value, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), v))
      return false;
    if (!e->HasValue(v)) {
      Error(e->name + " has no value " + std::to_string(v));
      return false;
    }
    out = v;
    return true;
  }
  Error("expected the name of a " + e->name + " value");
  return false;
}

const engine::LayerTable& ReadContext::Layers() const {
  // Used when there is no store. Being static, it outlives the call, so a reference to it can be
  // returned.
  static const engine::LayerTable kDefault;
  return store_ ? store_->Layers() : kDefault;
}

bool ReadContext::ReadLayer(const nlohmann::json& value, int& out) {
  if (value.is_string()) {
    const auto& name = value.get_ref<const std::string&>();
    const int layer = Layers().IndexOf(name);
    // Unknown names give a negative index; 0 is a valid layer.
    if (layer < 0) {
      Error("no layer named " + Quoted(name) + " (the named layers: " + Layers().DescribeNames() + ")");
      return false;
    }
    out = layer;
    return true;
  }
  if (value.is_number_integer()) {
    std::int64_t layer = 0;
    // A number only has to lie in the table's range; the layer need not have a name.
    if (!ReadInteger(value, 0, engine::LayerTable::kLayerCount - 1, layer)) return false;
    out = static_cast<int>(layer);
    return true;
  }
  Error("expected a layer name or number");
  return false;
}

bool ReadContext::ReadLayerMask(const nlohmann::json& value, engine::LayerMask& out) {
  if (!value.is_array()) {
    Error("expected an array of layer names or numbers");
    return false;
  }
  engine::LayerMask read;
  // A bad element does not end the loop, so one pass reports them all, but `out` is replaced only
  // when every element was good. An empty array gives a default LayerMask.
  bool ok = true;
  for (std::size_t i = 0; i < value.size(); ++i) {
    auto scope = At(i);
    int layer = 0;
    if (ReadLayer(value[i], layer)) {
      read = read | engine::LayerMask::Of(layer);
    } else {
      ok = false;
    }
  }
  if (ok) out = read;
  return ok;
}

bool ReadContext::ReadArraySize(const nlohmann::json& value, std::size_t& count) {
  // Arrays can nest without an object in between, where the same test in ReadFields would never
  // run, so both are needed to bound the recursion.
  if (TooDeep()) {
    Error("values nest too deeply");
    return false;
  }
  if (!value.is_array()) {
    Error("expected an array");
    return false;
  }
  count = value.size();
  return true;
}

// `index` must be below the size ReadArraySize gave, since this operator does no range check of
// its own.
const nlohmann::json& ReadContext::Element(const nlohmann::json& array, std::size_t index) { return array[index]; }

// `instance` must point to an object of the type that `type` names, because the field readers
// receive it untyped.
void ReadContext::ReadRecord(std::type_index type, const nlohmann::json& value, void* instance) {
  const ReflectedType* record = registry_.FindRecord(type);
  if (!record) {
    Error(registry_.NameOf(type) + " is not a registered record type");
    return;
  }
  ReadFields(*record, instance, value);
}

void ReadContext::ReadFields(const ReflectedType& type, void* instance, const nlohmann::json& object,
                             std::initializer_list<std::string_view> reserved) {
  if (TooDeep()) {
    Error("values nest too deeply");
    return;
  }
  if (!object.is_object()) {
    Error("expected an object (a " + type.name + ")");
    return;
  }
  // Walks the members that were authored, not the fields the type has, so a field left out keeps
  // the value the instance came with, and a misspelt key is reported instead of ignored.
  for (const auto& [key, value] : object.items()) {
    if (std::find(reserved.begin(), reserved.end(), key) != reserved.end()) continue;
    auto scope = At(key);
    if (const FieldInfo* field = type.FindField(key)) {
      field->read(instance, value, *this);
    } else {
      Error(type.name + " has no field " + Quoted(key));
    }
  }
  // Runs after the loop so that it sees the fields together. It also runs when some were refused,
  // and references are still null then, so a check must cope with both.
  if (type.check && Checking()) type.check(instance, *this);
}

bool ReadContext::ResolveObject(const nlohmann::json& value, ComponentTest test, std::type_index wanted,
                                engine::SceneObject*& out) {
  out = nullptr;
  if (value.is_null()) return true;
  // At least one character must follow the '#': "#door" gives the id "door", while "#" alone is
  // refused.
  if (!value.is_string() || value.get_ref<const std::string&>().size() < 2 ||
      value.get_ref<const std::string&>()[0] != '#') {
    Error("expected an object reference \"#id\" or null");
    return false;
  }
  const std::string_view id = std::string_view(value.get_ref<const std::string&>()).substr(1);
  if (!Checking()) {
    if (objects_)
      if (auto it = objects_->find(id); it != objects_->end()) out = it->second;
    return true;
  }
  // The empty iterator is only a placeholder: without declarations the condition below is true
  // before `it` is compared.
  auto it = declarations_ ? declarations_->find(id) : ObjectDeclarations::const_iterator{};
  if (!declarations_ || it == declarations_->end()) {
    Error("no object with id " + Quoted(id) + " in this file");
    return false;
  }
  // Without a test, any declared object will do. Otherwise one matching component type is enough,
  // and for a prefab instance the list includes those of the prefab's root.
  if (test) {
    bool carries = false;
    for (const ComponentType* type : it->second) {
      // Constructors only set authored defaults, so a scratch instance is a safe way to ask "is a".
      std::unique_ptr<engine::Component> scratch = type->create();
      if (scratch && test(*scratch)) {
        carries = true;
        break;
      }
    }
    if (!carries) {
      Error("object '#" + std::string(id) + "' has no " + registry_.NameOf(wanted) + " component");
      return false;
    }
  }
  return true;
}

bool ReadContext::ResolveAsset(const nlohmann::json& value, AssetTest test, std::type_index wanted,
                               std::shared_ptr<Asset>& out) {
  out = nullptr;
  if (value.is_null()) return true;
  if (!value.is_string()) {
    Error("expected a data asset path or null");
    return false;
  }
  const auto& path = value.get_ref<const std::string&>();
  // True here means only that the reference was well formed; `out` may still be null, for instance
  // without a store.
  if (!Checking()) {
    if (store_) out = store_->FindAsset(path);
    return true;
  }
  const ContentFile* file = store_ ? store_->FindFile(path) : nullptr;
  if (!file || file->kind != ContentKind::Asset) {
    Error("no data asset " + Quoted(path));
    return false;
  }
  // Noted before the type test, so the dependency is recorded even when the asset turns out to be
  // of the wrong type.
  NoteDependency(path);
  // The type can be compared only if the file's own is known; a file without one passes here.
  if (file->assetType) {
    std::shared_ptr<Asset> scratch = file->assetType->create();
    if (!scratch || !test(*scratch)) {
      Error(Quoted(path) + " is a " + file->assetType->name + ", not a " + registry_.NameOf(wanted));
      return false;
    }
  }
  return true;
}

bool ReadContext::ResolvePrefab(const nlohmann::json& value, std::shared_ptr<const engine::ObjectTemplate>& out) {
  out = nullptr;
  if (value.is_null()) return true;
  if (!value.is_string()) {
    Error("expected a prefab path or null");
    return false;
  }
  const auto& path = value.get_ref<const std::string&>();
  // The result is true whether or not a template was found, so a caller that needs one must test
  // `out`.
  if (!Checking()) {
    if (store_) out = store_->FindTemplate(path);
    return true;
  }
  const ContentFile* file = store_ ? store_->FindFile(path) : nullptr;
  if (!file || file->kind != ContentKind::Prefab) {
    Error("no prefab " + Quoted(path));
    return false;
  }
  // Checking needs only the file's existence and kind, so `out` stays null even on success.
  NoteDependency(path);
  return true;
}

}  // namespace engine::content
