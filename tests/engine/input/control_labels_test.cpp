// What a player reads for the controls, worded from the bindings: the shipped ones and a small set of
// bindings with keys moved elsewhere.

#include "engine/input/control_labels.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/input_bindings.h"

namespace {

using engine::input::ControlLabels;

// A mismatch is reported at these two lines and not at the caller's, so the printed strings are
// what tells which label failed.
void ExpectLabels(const ControlLabels& labels, const char* keyboard, const char* controller) {
  EXPECT_EQ(labels.keyboard, keyboard);
  EXPECT_EQ(labels.controller, controller);
}

TEST(ControlLabels, TheShippedBindingsReadAsAPlayerNamesThem) {
  const engine::input::InputBindings& shipped = arena_test::ShippedBindings();
  // The keys of one set read in the order up, left, down, right, which gives W A S D. The second
  // set is folded into the words "Arrow keys".
  ExpectLabels(engine::input::LabelMove(shipped, "Horizontal", "Vertical"), "W A S D, Arrow keys", "Left stick");
  ExpectLabels(engine::input::LabelLook(shipped), "Right click drag", "Right stick");
  ExpectLabels(engine::input::LabelButton(shipped, "Fire1"), "Left Ctrl, J, Left click", "A button, X button");
  ExpectLabels(engine::input::LabelButton(shipped, "Sprint"), "Left Shift, Right Shift", "Y button, Right trigger");
  // The controller's B stands for Space, and Back for Escape.
  ExpectLabels(engine::input::LabelButton(shipped, "Jump"), "Space", "B button");
  // Start comes from the pause binding itself and Back by way of Escape. The button bound directly
  // is named first.
  ExpectLabels(engine::input::LabelPause(shipped), "Esc", "Start, Back");
}

TEST(ControlLabels, ReboundKeysShowAndUnknownNamesReadEmpty) {
  const engine::input::InputBindings rebound = arena_test::ReadBindings(nlohmann::json::parse(R"({
    "axes": [
      {"name": "Horizontal", "positiveKeys": ["L"], "negativeKeys": ["J"], "padAxes": ["RightX"]},
      {"name": "Vertical", "positiveKeys": ["I", "Up"], "negativeKeys": ["K"]}
    ],
    "buttons": [{"name": "Fire1", "keys": ["Return"], "padButtons": ["East"], "padTriggers": ["LeftTrigger"]}],
    "padKeys": [{"padButton": "North", "key": "Tab"}],
    "look": {"control": "Touchpad0", "pointerButtons": ["Primary"], "padX": "LeftX", "padY": "LeftY"},
    "pause": {"keys": ["Tab"], "padButtons": [], "targets": ["Pause Button"]}
  })"));
  // The second set has an up key alone: it reads as that key.
  ExpectLabels(engine::input::LabelMove(rebound, "Horizontal", "Vertical"), "I J K L, Up", "Right stick");
  // The key Return reads as "Enter" and East as "B button". Controller buttons come before
  // triggers in the list.
  ExpectLabels(engine::input::LabelButton(rebound, "Fire1"), "Enter", "B button, Left trigger");
  ExpectLabels(engine::input::LabelLook(rebound), "Left click drag", "Left stick");
  // The pause binding has no controller button of its own. North stands for Tab in padKeys and Tab
  // pauses, so the label still offers the Y button.
  ExpectLabels(engine::input::LabelPause(rebound), "Tab", "Y button");
  ExpectLabels(engine::input::LabelButton(rebound, "Sprint"), "", "");
  // One unknown axis empties both halves, although Horizontal is bound to keys and to a stick
  // here.
  ExpectLabels(engine::input::LabelMove(rebound, "Horizontal", "Depth"), "", "");
}

// Covers the names that differ from the enumerator: a digit loses its prefix, Control shortens to
// Ctrl, Return becomes Enter and an arrow keeps only its direction.
TEST(ControlLabels, KeyNamesReadAsPrinted) {
  // clang-format off
  const struct { engine::input::Key key; const char* label; } kCases[] = {
      {engine::input::Key::W, "W"}, {engine::input::Key::Alpha7, "7"}, {engine::input::Key::Escape, "Esc"},
      {engine::input::Key::LeftShift, "Left Shift"}, {engine::input::Key::RightControl, "Right Ctrl"},
      {engine::input::Key::Return, "Enter"}, {engine::input::Key::LeftArrow, "Left"}};
  // clang-format on
  for (const auto& c : kCases) EXPECT_EQ(engine::input::KeyLabel(c.key), c.label);
}

}  // namespace
