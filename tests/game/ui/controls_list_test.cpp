/*
 * Checks that the controls screen names the keys and pad buttons of the bindings in use rather
 * than fixed texts. The fixture gives the input a set of bindings parsed from JSON and offers it
 * to the runtime; the tests build rows with a label for each device and compare the labels after
 * the list has filled them.
 */
#include "game/ui/controls_list.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/test_world.h"
#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "support/input_bindings.h"

namespace game {
namespace {

/// A controls table of three rows (move, attack with dash, pause) over bindings a designer changed.
class ControlsTable : public engine_test::World {
 protected:
  ControlsTable() {
    input.UseBindings(arena_test::ReadBindings(nlohmann::json::parse(R"({
      "axes": [
        {"name": "Horizontal", "positiveKeys": ["D"], "negativeKeys": ["A"], "padAxes": ["LeftX"]},
        {"name": "Vertical", "positiveKeys": ["W"], "negativeKeys": ["S"], "padAxes": ["LeftY"]}
      ],
      "buttons": [
        {"name": "Fire1", "keys": ["K"], "padButtons": ["South"]},
        {"name": "Jump", "keys": ["Space"], "padButtons": ["East"]}
      ],
      "pause": {"keys": ["P"], "padButtons": ["Start"], "targets": ["Pause Button"]}
    })")));
    runtime.Provide(&input);
  }

  // Makes a row with two labels on objects of their own; the row holds plain pointers, and the
  // runtime's objects own the labels.
  ControlsRow Row(ControlsRowKind kind, std::vector<std::string> bindings) {
    ControlsRow row;
    row.kind = kind;
    row.bindings = std::move(bindings);
    row.keyboardText = &runtime.CreateObject("Keys").AddComponent<engine::ui::Text>();
    row.controllerText = &runtime.CreateObject("Pad").AddComponent<engine::ui::Text>();
    return row;
  }

  engine::input::Input input{runtime.GetTime()};
};

TEST_F(ControlsTable, RowsShowTheKeysAndButtonsOfTheBindingsInUseAsTheScreenOpens) {
  engine::SceneObject& screen = runtime.CreateObject("Controls Screen");
  // The list is added while the screen is inactive, so the rows are in place before activation
  // fills them; no UpdateUI call or frame is needed.
  screen.SetActive(false);
  ControlsList& list = screen.AddComponent<ControlsList>();
  // Move combines both axes in the order W, A, S, D: Vertical's positive key, Horizontal's
  // negative, then the other two. The pause row names no binding because its keys come from the
  // "pause" section.
  list.rows = {Row(ControlsRowKind::Move, {"Horizontal", "Vertical"}), Row(ControlsRowKind::Buttons, {"Fire1", "Jump"}),
               Row(ControlsRowKind::Pause, {})};
  screen.SetActive(true);
  // clang-format off
  const struct { const char* keyboard; const char* controller; } kExpected[] = {
      {"W A S D", "Left stick"}, {"K, Space", "A button, B button"}, {"P", "Start"}};
  // clang-format on
  for (std::size_t i = 0; i < list.rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list.rows[i].keyboardText->text, kExpected[i].keyboard);
    EXPECT_EQ(list.rows[i].controllerText->text, kExpected[i].controller);
  }
}

TEST_F(ControlsTable, ARowWhoseBindingIsGoneReadsEmpty) {
  ControlsList& list = runtime.CreateObject("Controls Screen").AddComponent<ControlsList>();
  list.rows = {Row(ControlsRowKind::Buttons, {"Sprint"})};
  // An old text that must be cleared, not left standing, when no binding is called "Sprint".
  list.rows[0].keyboardText->text = "stale";
  list.UpdateUI();
  EXPECT_EQ(list.rows[0].keyboardText->text, "");
  EXPECT_EQ(list.rows[0].controllerText->text, "");
}

}  // namespace
}  // namespace game
