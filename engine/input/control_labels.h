#pragma once
// What a player reads for the game's controls: the names of keys, mouse buttons and controller inputs
// ("Left Shift", "Right click", "A button", "Left stick"), and, for an action of the bindings in use, the
// keyboard-and-mouse inputs and the controller inputs that do it, each list joined by ", ". Read from the
// bindings themselves, so a key changed in data/input.json shows wherever the controls are listed.

#include <string>
#include <string_view>

#include "engine/input/input_bindings.h"
#include "engine/input/key.h"

namespace engine::input {

/// "W", "7", "Space", "Esc", "Enter", "Left Shift", "Left Ctrl", "Up"...
std::string_view KeyLabel(Key key);
/// "Left click", "Right click".
std::string_view PointerButtonLabel(PointerButton button);
/// Face buttons by the letters most controllers print at their places ("A button" at the bottom, "B
/// button" right, "X button" left, "Y button" top), then "Start", "Back".
std::string_view PadButtonLabel(PadButton button);
/// "Left stick", "Right stick", "Left trigger", "Right trigger".
std::string_view PadAxisLabel(PadAxis axis);

/// An action's inputs: on the keyboard and mouse, and on a controller ("" when none).
struct ControlLabels {
  std::string keyboard;
  std::string controller;
};

/// The button named `button`: its keys, the window's extra keys and its mouse buttons; its controller
/// buttons, triggers and the controller buttons that stand for one of its keys. Both "" when the
/// bindings have no such button.
ControlLabels LabelButton(const InputBindings& bindings, std::string_view button);
/// Moving on the two axes named `horizontal` and `vertical`: their keys in up, left, down, right order
/// per set ("W A S D"; the arrow keys read "Arrow keys"), and their controller axes.
ControlLabels LabelMove(const InputBindings& bindings, std::string_view horizontal, std::string_view vertical);
/// Turning the camera: dragging with the look's mouse buttons ("Right click drag") and its stick.
ControlLabels LabelLook(const InputBindings& bindings);
/// Pausing: the pause keys; the pause's controller buttons and those that stand for a pause key.
ControlLabels LabelPause(const InputBindings& bindings);

}  // namespace engine::input
