/*
 * Turns each row's kind and binding names into a keyboard label and a controller label, and writes
 * them to the row's texts. UpdateUI takes the bindings from the input module and passes them to
 * Label row by row; rows of several buttons are joined there.
 */
#include "game/ui/controls_list.h"

#include <utility>

#include "engine/core/runtime.h"
#include "engine/input/control_labels.h"
#include "engine/input/input.h"

namespace game {
namespace {

using engine::input::ControlLabels;
using engine::input::InputBindings;

/// `more` appended to `labels`, each list joined by ", ".
void Append(ControlLabels& labels, const ControlLabels& more) {
  // An empty list adds no separator: "E" then "F" gives "E, F", while "" then "F" gives just "F".
  for (auto [to, from] : {std::pair{&labels.keyboard, &more.keyboard}, std::pair{&labels.controller, &more.controller}})
    if (!from->empty()) *to += (to->empty() ? "" : ", ") + *from;
}

ControlLabels Label(const InputBindings& bindings, const ControlsRow& row) {
  switch (row.kind) {
    case ControlsRowKind::Buttons: {
      ControlLabels labels;
      for (const std::string& button : row.bindings) Append(labels, engine::input::LabelButton(bindings, button));
      return labels;
    }
    case ControlsRowKind::Move:
      // Both names are indexed below, so a row with any other count gets empty labels.
      if (row.bindings.size() != 2) return {};
      return engine::input::LabelMove(bindings, row.bindings[0], row.bindings[1]);
    case ControlsRowKind::Look: return engine::input::LabelLook(bindings);
    case ControlsRowKind::Pause: return engine::input::LabelPause(bindings);
  }
  return {};
}

}  // namespace

void ControlsList::UpdateUI() {
  const engine::input::Input* input = GetRuntime().Module<engine::input::Input>();
  if (!input) return;
  for (const ControlsRow& row : rows) {
    const ControlLabels labels = Label(input->Bindings(), row);
    if (row.keyboardText) row.keyboardText->text = labels.keyboard;
    if (row.controllerText) row.controllerText->text = labels.controller;
  }
}

}  // namespace game
