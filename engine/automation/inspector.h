#pragma once
// Inspector: the live game as a designer's inspector shows it, with no drawing of its own. It reads
// the tree of scene objects (the loaded scene's and, apart, the persistent ones), the selected
// object's transform and components with their fields exactly as the `inspect` command reads them,
// and applies edits the way `set` writes them: a bad value is reported for its field and changes
// nothing. The window draws it (engine/render/window/inspector_panel.h); tests drive it directly.
//
//   Inspector inspector(runtime, probe);
//   inspector.Refresh();
//   inspector.Select("Level 1 Gate Guard West");
//   inspector.EditText("StateController", "lookDistance", "4");   // "" or what is wrong

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/automation/inspector_frames.h"
#include "engine/core/scene_object.h"

namespace engine {
class Runtime;
}

namespace engine::automation {

class GameProbe;

/// One line of a scene's tree: objects depth first, each object's children in their order.
struct InspectorNode {
  SceneObject* object = nullptr;  ///< valid until the next Refresh
  int depth = 0;                  ///< 0 for a root object
  bool active = false;            ///< active in the hierarchy (inactive ones show greyed)
  bool hasChildren = false;
};

struct InspectorTree {
  std::string scene;  ///< the scene's name
  std::vector<InspectorNode> nodes;
};

/// One field of the selected object, as `inspect` reads it.
struct InspectorField {
  std::string name;
  nlohmann::json value;
  bool editable = false;  ///< whether an edit can write it (authored fields; the pose and flags)
};

/// The transform ("Transform") or one component, with its fields in `inspect`'s order.
struct InspectorSection {
  std::string type;
  std::vector<InspectorField> fields;
};

class Inspector {
 public:
  /// The section of the object's pose and flags.
  static constexpr std::string_view kTransform = "Transform";

  Inspector(Runtime& runtime, const GameProbe& probe);

  /// Reads the trees and the selected object's sections from the live game again. Call once per
  /// drawn frame while the inspector shows, before reading what follows.
  void Refresh();

  const InspectorTree& LoadedScene() const { return loaded_; }
  const InspectorTree& PersistentScene() const { return persistent_; }

  /// Selects `object` (null: none); errors of the previous selection are dropped.
  void Select(SceneObject* object);
  /// Selects the object `inspect NAME` would read. Returns empty, or what is wrong.
  std::string Select(std::string_view name);
  /// Null when nothing is selected or the selected object is gone.
  SceneObject* Selected() const { return selected_.Get(); }
  /// The selected object's transform and components (as of the last Refresh or edit).
  const std::vector<InspectorSection>& Sections() const { return sections_; }

  /// Writes `value` into `field` of section `type` of the selected object: for a component as `set`
  /// writes it, for "Transform" the world position or rotation (Euler degrees, [x, y, z]), the local
  /// scale, activeSelf or the tag. Returns empty, or what is wrong (also kept as ErrorOf the field
  /// until the next edit of it); on error nothing changes.
  std::string Edit(std::string_view type, std::string_view field, const nlohmann::json& value);
  /// As Edit, from the text typed into the field: a JSON value.
  std::string EditText(std::string_view type, std::string_view field, std::string_view text);
  /// The last failed edit's message for this field, or empty.
  std::string_view ErrorOf(std::string_view type, std::string_view field) const;

  InspectorFrames& Frames() { return frames_; }
  const InspectorFrames& Frames() const { return frames_; }

 private:
  std::string EditTransform(SceneObject& object, std::string_view field, const nlohmann::json& value);
  void ReadSections();

  Runtime& runtime_;
  const GameProbe& probe_;
  InspectorTree loaded_, persistent_;
  Ref<SceneObject> selected_;
  std::vector<InspectorSection> sections_;
  std::map<std::string, std::string, std::less<>> errors_;
  InspectorFrames frames_;
};

}  // namespace engine::automation
