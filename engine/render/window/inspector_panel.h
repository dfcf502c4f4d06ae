#pragma once
// InspectorPanel: the inspector's Dear ImGui windows, drawn into the current ImGui frame (between
// NewFrame and Render) whatever backend runs it, none in tests. The "Scene" window holds the frame
// controls (pause, step, speed) and the trees of the loaded scene and of the persistent objects
// (inactive objects greyed, a click selects); the "Inspector" window the selected object's transform
// and components with their fields: checkboxes for bools, drag fields for numbers, and for everything
// else the JSON typed in and applied with Enter, an error shown under the field it belongs to.

namespace engine {
class SceneObject;
}

namespace engine::automation {
class Inspector;
}

namespace engine::render {

class InspectorPanel {
 public:
  /// Draws the windows from the inspector as of its last Refresh, then applies what was done in
  /// them (a selection, an edit, the frame controls).
  void Draw(automation::Inspector& inspector);

 private:
  /// The selection whose tree branch was last opened to show it.
  const SceneObject* revealed_ = nullptr;
};

}  // namespace engine::render
