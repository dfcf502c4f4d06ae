#pragma once
// InputBindings: the game's controls as content (data/input.json): its named axes and buttons with the
// keys, pointer buttons and controller inputs that drive them, the camera look, and what pauses. The
// engine knows no control by name: Input and the window's InputRouter read them all from here.

#include <string>
#include <string_view>
#include <vector>

#include "engine/content/asset.h"
#include "engine/input/key.h"

namespace engine::input {

/// A game controller's sticks and triggers (values -1..1, triggers 0..1; stick y grows downwards, as
/// controllers report it) and buttons (face buttons by position).
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
enum class PadButton { South, East, West, North, Start, Back };
/// A mouse's left and right buttons; a finger presses as Primary.
enum class PointerButton { Primary, Secondary };

/// Where a content folder keeps the game's bindings, relative to its root.
inline constexpr std::string_view kBindingsFile = "data/input.json";

/// A named axis in [-1, 1]: +1 while a positive key is held, -1 while a negative one is, plus the
/// controller axes bound to it.
struct AxisBinding {
  std::string name;
  std::vector<Key> positiveKeys;
  std::vector<Key> negativeKeys;
  /// Controller axes that set it (through the window), negated when `padInvert`.
  std::vector<PadAxis> padAxes;
  bool padInvert = false;
  /// Controller deflection below this (0..1) reads 0.
  float deadZone = 0.2f;
};

/// A named button, held while any of its inputs is.
struct ButtonBinding {
  std::string name;
  /// Keys Input reads as the button (a script's `key` presses them too).
  std::vector<Key> keys;
  /// Keys the window presses the button for besides the key itself.
  std::vector<Key> windowKeys;
  /// Pointer buttons that hold it while pressed on the open 3D view.
  std::vector<PointerButton> pointerButtons;
  std::vector<PadButton> padButtons;
  /// Triggers that hold it while pulled past InputBindings::triggerThreshold.
  std::vector<PadAxis> padTriggers;
};

/// A controller button that stands for a key.
struct PadKeyBinding {
  PadButton padButton = PadButton::South;
  Key key = Key::Space;
};

/// Turning the camera: the on-screen touchpad named `control`, dragged by a finger on it, by the
/// pointer buttons below on the open view, and turned by a controller stick while no finger is on it.
struct LookBinding {
  std::string control;
  std::vector<PointerButton> pointerButtons;
  PadAxis padX = PadAxis::RightX;
  PadAxis padY = PadAxis::RightY;
  /// Negates the stick's y, which controllers report growing downwards.
  bool padInvertY = true;
  /// Stick deflection below this (0..1) reads 0.
  float deadZone = 0.2f;
  /// Touchpad axis units per full stick deflection, each frame.
  float turnRate = 1.5f;
};

/// What pauses (on a key's or a controller button's press): a click on the first of `targets` that is
/// shown and clickable.
struct PauseBinding {
  std::vector<Key> keys;
  std::vector<PadButton> padButtons;
  std::vector<std::string> targets;
};

class InputBindings : public content::Asset {
 public:
  std::vector<AxisBinding> axes;
  std::vector<ButtonBinding> buttons;
  std::vector<PadKeyBinding> padKeys;
  LookBinding look;
  PauseBinding pause;
  /// How far (0..1] a trigger is pulled before it presses its buttons.
  float triggerThreshold = 0.5f;

  /// The binding named `name`, or null.
  const AxisBinding* FindAxis(std::string_view name) const;
  const ButtonBinding* FindButton(std::string_view name) const;
};

}  // namespace engine::input
