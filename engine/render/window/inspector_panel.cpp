/*
 * Draws the inspector's windows and carries user actions back to the Inspector. Each frame
 * InspectorPanel::Draw makes one Drawer, which walks the trees and sections and notes a click or
 * an edit in Actions. Those are applied after both windows have ended, while the pause, step and
 * speed controls act on the frames at once. revealed_ is the only state the panel itself keeps
 * between frames.
 */
#include "engine/render/window/inspector_panel.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <optional>
#include <string>

#include "engine/automation/inspector.h"
#include "engine/core/scene_object.h"

namespace engine::render {
namespace {

using automation::Inspector;
using automation::InspectorField;
using automation::InspectorFrames;
using automation::InspectorNode;
using automation::InspectorTree;

const ImVec4 kErrorColor(1.0f, 0.42f, 0.38f, 1.0f);
// Long values (lists of records) are cut here when shown read-only; `inspect` prints them whole.
constexpr std::size_t kShownChars = 400;

/// What was done in the windows this frame, applied once they are drawn (an edit rebuilds the
/// sections the windows were drawn from).
struct Actions {
  SceneObject* select = nullptr;
  std::optional<std::string> editType, editField;
  nlohmann::json value;
  std::optional<std::string> text;  ///< typed in: a JSON value still to be read
};

// Strict: the walk starts at the parent, so an object is not its own ancestor, and a null `of`
// gives false.
bool IsAncestorOf(const SceneObject& object, const SceneObject* of) {
  for (const SceneObject* p = of ? of->Parent() : nullptr; p; p = p->Parent())
    if (p == &object) return true;
  return false;
}

class Drawer {
 public:
  Drawer(Inspector& inspector, bool reveal) : inspector_(inspector), reveal_(reveal) {}

  void Tree(const char* title, const InspectorTree& tree) {
    // Once applies per ImGui id, which here is the title: a header starts open, then keeps what
    // the user did, and a scene with another name starts open again.
    ImGui::SetNextItemOpen(true, ImGuiCond_Once);
    if (!ImGui::CollapsingHeader(title)) return;
    if (tree.nodes.empty()) ImGui::TextDisabled("(none)");
    // Node returns the index after the whole subtree, so this loop steps from root to root.
    for (std::size_t i = 0; i < tree.nodes.size();) i = Node(tree.nodes, i);
  }

  void Controls() {
    InspectorFrames& frames = inspector_.Frames();
    if (ImGui::Button(frames.Paused() ? "Resume" : "Pause")) frames.SetPaused(!frames.Paused());
    ImGui::SameLine();
    ImGui::BeginDisabled(!frames.Paused());
    if (ImGui::Button("Step")) frames.Step();
    ImGui::EndDisabled();
    ImGui::SameLine();
    // The slider edits a float copy, and SetSpeed runs only when it reports a change.
    float speed = static_cast<float>(frames.Speed());
    ImGui::SetNextItemWidth(-FLT_MIN);
    if (ImGui::SliderFloat("##speed", &speed, static_cast<float>(InspectorFrames::kMinSpeed),
                           static_cast<float>(InspectorFrames::kMaxSpeed), "speed %.2fx", ImGuiSliderFlags_Logarithmic))
      frames.SetSpeed(speed);
  }

  void Sections() {
    SceneObject* object = inspector_.Selected();
    if (!object) {
      ImGui::TextDisabled("Select an object in the scene tree.");
      return;
    }
    ImGui::TextUnformatted(object->name.c_str());
    int id = 0;
    for (const automation::InspectorSection& section : inspector_.Sections()) {
      // The index keeps widget ids apart when two sections have the same type.
      ImGui::PushID(id++);
      ImGui::SetNextItemOpen(true, ImGuiCond_Once);
      // The table is begun only under an open header, and EndTable may be called only when
      // BeginTable returned true, which is why both share one condition.
      if (ImGui::CollapsingHeader(section.type.c_str()) &&
          ImGui::BeginTable("fields", 2, ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV)) {
        ImGui::TableSetupColumn("field", ImGuiTableColumnFlags_WidthStretch, 0.38f);
        ImGui::TableSetupColumn("value", ImGuiTableColumnFlags_WidthStretch, 0.62f);
        for (const InspectorField& field : section.fields) Row(section.type, field);
        ImGui::EndTable();
      }
      ImGui::PopID();
    }
  }

  Actions& Done() { return actions_; }

 private:
  /// Draws nodes[i] and, when open, its subtree; returns the index after the subtree.
  std::size_t Node(const std::vector<InspectorNode>& nodes, std::size_t i) {
    const InspectorNode& node = nodes[i];
    const SceneObject* selected = inspector_.Selected();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    // A leaf pushes nothing on ImGui's tree stack, which lets the early return below go without a
    // TreePop.
    if (!node.hasChildren) flags |= ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen;
    if (node.object == selected) flags |= ImGuiTreeNodeFlags_Selected;
    // Ancestors are forced open only in a frame where the selection is new; doing it every frame
    // would stop the user from closing them.
    if (reveal_ && IsAncestorOf(*node.object, selected)) ImGui::SetNextItemOpen(true);
    if (!node.active) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    // The object's address is the id, so objects with equal names stay distinct, and "%s" keeps a
    // percent sign in a name from being read as a format.
    const bool open = ImGui::TreeNodeEx(node.object, flags, "%s", node.object->name.c_str());
    if (!node.active) ImGui::PopStyleColor();
    // These queries refer to the last item, so they must follow the node directly. A click that
    // folds or unfolds the node does not select it.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) actions_.select = node.object;
    if (reveal_ && node.object == selected) ImGui::SetScrollHereY();
    ++i;
    if (!node.hasChildren) return i;
    // The nodes are a flat list with parents before children, and a subtree is the run of greater
    // depths. For depths 0 1 2 1 0, the call at index 0 handles 1 to 3 and returns 4. Under a
    // closed node the same run is stepped over undrawn.
    while (i < nodes.size() && nodes[i].depth > node.depth) {
      if (open) {
        i = Node(nodes, i);
      } else {
        ++i;
      }
    }
    if (open) ImGui::TreePop();
    return i;
  }

  void Row(const std::string& type, const InspectorField& field) {
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    if (field.editable) {
      ImGui::TextUnformatted(field.name.c_str());
    } else {
      ImGui::TextDisabled("%s", field.name.c_str());
    }
    ImGui::TableSetColumnIndex(1);
    // The editing widgets are all labelled "##value", so the field's name is what tells their ids
    // apart.
    ImGui::PushID(field.name.c_str());
    const nlohmann::json& value = field.value;
    if (!field.editable) {
      std::string shown = value.dump();
      if (shown.size() > kShownChars) shown = shown.substr(0, kShownChars) + " …";
      ImGui::TextWrapped("%s", shown.c_str());
    } else if (value.is_boolean()) {
      bool on = value.get<bool>();
      if (ImGui::Checkbox("##value", &on)) Edit(type, field.name, on);
    } else if (value.is_number_integer()) {
      // Integers are tested before is_number, which is true for them as well: 3 is dragged as a
      // whole number, 3.0 as a double.
      long long n = value.get<long long>();
      ImGui::SetNextItemWidth(-FLT_MIN);
      if (ImGui::DragScalar("##value", ImGuiDataType_S64, &n, 0.2f)) Edit(type, field.name, n);
    } else if (value.is_number()) {
      double x = value.get<double>();
      ImGui::SetNextItemWidth(-FLT_MIN);
      if (ImGui::DragScalar("##value", ImGuiDataType_Double, &x, 0.05f, nullptr, nullptr, "%.4g"))
        Edit(type, field.name, x);
    } else {
      // ImGui keeps what is being typed while the field is active; the value is read again after.
      std::string text = value.dump();
      ImGui::SetNextItemWidth(-FLT_MIN);
      if (ImGui::InputText("##value", &text, ImGuiInputTextFlags_EnterReturnsTrue)) {
        // The null only fills the value slot; the text set next is what makes Draw call EditText.
        Edit(type, field.name, nullptr);
        actions_.text = text;
      }
    }
    const std::string_view error = inspector_.ErrorOf(type, field.name);
    if (!error.empty()) {
      ImGui::PushStyleColor(ImGuiCol_Text, kErrorColor);
      // A string_view need not end in a null character, so its length is passed along.
      ImGui::TextWrapped("%.*s", static_cast<int>(error.size()), error.data());
      ImGui::PopStyleColor();
    }
    ImGui::PopID();
  }

  void Edit(const std::string& type, const std::string& field, nlohmann::json value) {
    // The names are copied because the sections they come from may be rebuilt when the edit is
    // applied.
    actions_.editType = type;
    actions_.editField = field;
    actions_.value = std::move(value);
  }

  Inspector& inspector_;
  bool reveal_;
  Actions actions_;
};

}  // namespace

void InspectorPanel::Draw(Inspector& inspector) {
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  const float margin = 10.0f;
  // The comparison must come before revealed_ is updated, or the selection would never count as
  // new. A click in the tree changes the selection after drawing, so its branch is revealed on the
  // next frame.
  Drawer drawer(inspector, inspector.Selected() != revealed_);
  revealed_ = inspector.Selected();

  ImGui::SetNextWindowPos(ImVec2(margin, margin), ImGuiCond_FirstUseEver);
  // First placement only, after which the user's layout stands. On a 1600 x 900 display this
  // window is 352 x 880, and the one on the right is 480 wide, starting at x = 1110.
  ImGui::SetNextWindowSize(ImVec2(display.x * 0.22f, display.y - 2.0f * margin), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Scene")) {
    drawer.Controls();
    ImGui::Separator();
    if (ImGui::BeginChild("trees")) {
      drawer.Tree(("Scene " + inspector.LoadedScene().scene).c_str(), inspector.LoadedScene());
      drawer.Tree("Persistent objects", inspector.PersistentScene());
    }
    // EndChild and End are called whatever their Begin returned, as ImGui requires; only the
    // contents are skipped.
    ImGui::EndChild();
  }
  ImGui::End();

  const float width = display.x * 0.3f;
  ImGui::SetNextWindowPos(ImVec2(display.x - width - margin, margin), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(width, display.y - 2.0f * margin), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Inspector")) drawer.Sections();
  ImGui::End();

  Actions& done = drawer.Done();
  if (done.select) inspector.Select(done.select);
  // Typed text takes precedence, since the value stored beside it is just a null.
  if (done.editType && done.text) {
    inspector.EditText(*done.editType, *done.editField, *done.text);
  } else if (done.editType) {
    inspector.Edit(*done.editType, *done.editField, done.value);
  }
}

}  // namespace engine::render
