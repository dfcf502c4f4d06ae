/*
 * Holds a snapshot of the two scene trees and of the selected object's fields, and passes edits
 * back to the live game. Refresh rebuilds all of it; selecting an object or a successful edit
 * rebuilds only the sections. Component edits go to GameProbe, while the transform is written
 * here. A failed edit is kept under its section and field name until that field is edited
 * successfully or another object is selected.
 */
#include "engine/automation/inspector.h"

#include <fmt/format.h>

#include <set>

#include "engine/automation/game_probe.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/math/euler.h"

namespace engine::automation {
namespace {

/// Depth first from each root, children in their order.
void AddSubtree(SceneObject& object, int depth, std::vector<InspectorNode>& out) {
  // The parent is added before its children, so a root with a child and a grandchild gives depths
  // 0, 1, 2 in list order.
  out.push_back({&object, depth, object.ActiveInHierarchy(), !object.Children().empty()});
  for (SceneObject* child : object.Children()) AddSubtree(*child, depth + 1, out);
}

void ReadTree(Scene& scene, InspectorTree& tree) {
  tree.scene = scene.Name();
  // Nodes hold plain object pointers, so the list is rebuilt whole and keeps none from an earlier
  // read.
  tree.nodes.clear();
  for (SceneObject* root : scene.RootObjects()) AddSubtree(*root, 0, tree.nodes);
}

std::string ErrorKey(std::string_view type, std::string_view field) { return fmt::format("{}.{}", type, field); }

/// [x, y, z] of numbers, or what is wrong.
std::string ReadVec3(const nlohmann::json& value, std::string_view field, glm::vec3& out) {
  // The array and size tests must come first: indexing a const JSON array past its end is
  // undefined.
  if (!value.is_array() || value.size() != 3 || !value[0].is_number() || !value[1].is_number() || !value[2].is_number())
    return fmt::format("{} must be three numbers, [x, y, z]", field);
  out = {value[0].get<float>(), value[1].get<float>(), value[2].get<float>()};
  return {};
}

// The pose and flags an edit may write; activeInHierarchy follows from the parents and the layer
// from content.
const std::set<std::string, std::less<>> kEditableTransform = {"position", "rotation", "localScale", "activeSelf",
                                                               "tag"};

}  // namespace

Inspector::Inspector(Runtime& runtime, const GameProbe& probe) : runtime_(runtime), probe_(probe) {}

void Inspector::Refresh() {
  ReadTree(runtime_.ActiveScene(), loaded_);
  ReadTree(runtime_.PersistentScene(), persistent_);
  ReadSections();
}

void Inspector::ReadSections() {
  // Clearing comes before the null test, so a selected object that is gone leaves no old sections
  // behind.
  sections_.clear();
  SceneObject* object = selected_.Get();
  if (!object) return;
  // This reference lasts only until the next emplace_back, which may move the vector's storage.
  // The pose is therefore filled completely before the component loop adds sections.
  InspectorSection& pose = sections_.emplace_back(InspectorSection{std::string(kTransform), {}});
  // items() refers to the JSON it walks, so the result needs a named variable that outlives the
  // loop.
  const nlohmann::json transform = probe_.Transform(*object);
  for (const auto& [name, value] : transform.items())
    pose.fields.push_back({name, value, kEditableTransform.contains(name)});
  std::set<std::string> seen;
  for (const auto& component : object->Components()) {
    InspectorSection& section = sections_.emplace_back(InspectorSection{probe_.TypeNameOf(*component), {}});
    // `set` writes the first component of a type; a second one of the same type is shown, not edited.
    const bool first = seen.insert(section.type).second;
    const nlohmann::json fields = probe_.Fields(*component);
    for (const auto& [name, value] : fields.items())
      section.fields.push_back({name, value, first && probe_.Settable(*component, name)});
  }
}

void Inspector::Select(SceneObject* object) {
  // Compared before the assignment: selecting the same object again keeps its errors.
  if (object != selected_.Get()) errors_.clear();
  selected_ = object;
  ReadSections();
}

std::string Inspector::Select(std::string_view name) {
  SceneObject* object = probe_.FindObject(name);
  // An unknown name returns early, so the current selection and its errors stay.
  if (!object) return fmt::format("no object named '{}'", name);
  Select(object);
  return {};
}

std::string Inspector::Edit(std::string_view type, std::string_view field, const nlohmann::json& value) {
  SceneObject* object = selected_.Get();
  std::string error;
  if (!object) {
    error = "no object is selected";
  } else if (type == kTransform) {
    error = EditTransform(*object, field, value);
  } else {
    error = probe_.SetField(*object, type, field, value);
  }
  if (error.empty()) {
    if (auto it = errors_.find(ErrorKey(type, field)); it != errors_.end()) errors_.erase(it);
    // Reading back shows what the game now holds, including other fields the edit changed: setting
    // activeSelf can also change activeInHierarchy.
    ReadSections();
  } else {
    errors_[ErrorKey(type, field)] = error;
  }
  return error;
}

std::string Inspector::EditText(std::string_view type, std::string_view field, std::string_view text) {
  // The last argument turns exceptions off, so bad text gives a discarded value. Text needs its
  // quotes: "Guard" parses with them and fails without.
  const nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
  if (value.is_discarded()) {
    std::string error = fmt::format("'{}' is not a JSON value (a number, true, \"text\", [1, 2, 3])", text);
    // Stored here because Edit, which records the other errors, is not reached.
    errors_[ErrorKey(type, field)] = error;
    return error;
  }
  return Edit(type, field, value);
}

std::string_view Inspector::ErrorOf(std::string_view type, std::string_view field) const {
  auto it = errors_.find(ErrorKey(type, field));
  // The view points into the stored message, so it is valid only until that error is replaced or
  // erased.
  return it == errors_.end() ? std::string_view() : std::string_view(it->second);
}

std::string Inspector::EditTransform(SceneObject& object, std::string_view field, const nlohmann::json& value) {
  if (!kEditableTransform.contains(field)) return fmt::format("Transform.{} cannot be edited", field);
  if (field == "activeSelf") {
    if (!value.is_boolean()) return "activeSelf must be true or false";
    object.SetActive(value.get<bool>());
    return {};
  }
  if (field == "tag") {
    if (!value.is_string()) return "tag must be a string";
    object.tag = value.get<std::string>();
    return {};
  }
  glm::vec3 v{};
  // The numbers are read into a local first, so a malformed array leaves the object untouched.
  if (std::string error = ReadVec3(value, field, v); !error.empty()) return error;
  if (field == "position") {
    object.SetPosition(v);
  } else if (field == "rotation") {
    object.SetRotation(math::FromEulerDegrees(v));
  } else {
    // Only localScale can get here, because the set checked at the top rules out other names. A
    // name added to that set needs its own branch, or its edit would overwrite the scale.
    object.localScale = v;
  }
  return {};
}

}  // namespace engine::automation
