#pragma once
// ControlsList: the controls screen's table, filled from the input bindings the run loaded
// (data/input.json), so that a key rebound there shows here: for each row, the keyboard and mouse inputs
// in one label and the controller's in another (engine/input/control_labels.h words them).

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace game {

/// Which of the bindings a row lists: named buttons, moving on two axes, turning the camera, pausing.
enum class ControlsRowKind { Buttons, Move, Look, Pause };

struct ControlsRow {
  ControlsRowKind kind = ControlsRowKind::Buttons;
  /// Buttons: the button names, listed one after the other; Move: the horizontal axis, then the vertical
  /// one; Look and Pause: none.
  std::vector<std::string> bindings;
  engine::Ref<engine::ui::Text> keyboardText;
  engine::Ref<engine::ui::Text> controllerText;
};

class ControlsList : public engine::Component {
 public:
  std::vector<ControlsRow> rows;

  /// Writes every row's labels from the bindings in use ("" where nothing is bound; nothing without input).
  void UpdateUI();

 protected:
  void OnEnabled() override { UpdateUI(); }
};

}  // namespace game
