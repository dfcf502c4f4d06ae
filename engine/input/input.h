#pragma once
// Input: the keyboard state the game reads, by key, by named button and by named axis, the names and
// their keys coming from the game's InputBindings (UseBindings). Sources (the window, a script, the
// autoplay bot) set it between frames; a change made before frame N is what frame N sees, and
// "down"/"up" hold for that one frame. The runtime reaches it with Runtime::Module<Input>().
//
// Pausing is where every source meets, so it lives here too: a press of one of the bindings' pause keys
// (set by the window or a script alike) or controller buttons calls the pause handler the session set.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/time.h"
#include "engine/input/input_bindings.h"
#include "engine/input/key.h"

namespace engine {
class SceneObject;
}

namespace engine::input {

class OnScreenControl;

/// When the on-screen controls are drawn and take touches: on a phone while the player uses the
/// screen (Automatic, the default), always, or never (the game's settings choose).
enum class OnScreenControlsMode { Automatic, Always, Never };
/// What the player last played with, as the window reports it.
enum class InputDevice { Touch, Keyboard, Mouse, Controller };

/// What pressed pause: a key (which a recording replays as the key) or a controller button (which it
/// cannot).
enum class PauseSource { Key, PadButton };
using PauseHandler = std::function<void(PauseSource)>;

class Input {
 public:
  /// `time` is the runtime's frame timing (for down/up edges); it must outlive the input.
  explicit Input(const Time& time);
  /// An input to be given its runtime's timing with UseTime before the first frame; declare it before
  /// the runtime, so that it outlives the components that use it.
  Input();
  void UseTime(const Time& time) { time_ = &time; }
  /// Takes the game's axes and buttons from `bindings` (copied); until then there are none. Buttons and
  /// axes held directly under earlier bindings are dropped with them. Call it between frames.
  void UseBindings(const InputBindings& bindings);
  const InputBindings& Bindings() const { return bindings_; }

  // --- What the game reads ---
  bool GetKey(Key key) const;
  /// True during the one frame the key went down (or up).
  bool GetKeyDown(Key key) const;
  bool GetKeyUp(Key key) const;
  /// A named button: held directly by a source or through one of its bound keys. Unknown names read false.
  bool GetButton(std::string_view name) const;
  bool GetButtonDown(std::string_view name) const;
  bool GetButtonUp(std::string_view name) const;
  /// A named axis in [-1, 1]: the value a source holds plus its bound keys (+1 for a positive key held,
  /// -1 for a negative one), clamped. Unknown names read 0.
  float GetAxis(std::string_view name) const;

  /// The on-screen control named `control` ("Joystick0", "Touchpad0", "Attack"): its axis, or whether
  /// it is held / went down / went up this frame. A control that is not shown (inactive or disabled)
  /// reads 0 and false. Controls hidden from the screen for another device (OnScreenControlsShown) still
  /// answer: hiding them is a matter of drawing and touches only.
  float GetControlAxis(std::string_view control, std::string_view axis) const;
  bool GetControlButton(std::string_view control) const;
  bool GetControlButtonDown(std::string_view control) const;
  bool GetControlButtonUp(std::string_view control) const;
  /// The shown on-screen control named `control` (the first shown, when several share a name), or null.
  OnScreenControl* FindControl(std::string_view control) const;

  // --- What sources write ---
  /// A press of one of the bindings' pause keys (a key going down) pauses.
  void SetKey(Key key, bool down);
  /// A controller button went down or up. Input keeps no controller state: a press of one of the
  /// bindings' pause buttons pauses, and the window maps the rest onto keys and buttons itself.
  void SetPadButton(PadButton button, bool down);
  /// Presses or releases a named button directly. Returns false for an unknown name.
  bool SetButton(std::string_view name, bool down);
  /// Holds an axis value (clamped to [-1, 1]) until changed. Returns false for an unknown name.
  bool SetAxis(std::string_view name, float value);
  /// Releases every key and button and zeroes every axis (focus loss, say).
  void ReleaseAll();

  /// Called, as the press is set, for each press of a pause key or button (null: nothing pauses).
  void SetPauseHandler(PauseHandler handler) { pauseHandler_ = std::move(handler); }

  /// Called by on-screen controls as they are shown and hidden.
  void AddControl(OnScreenControl& control);
  void RemoveControl(OnScreenControl& control);

  // --- Which controls the screen shows ---
  void SetOnScreenControlsMode(OnScreenControlsMode mode) { controlsMode_ = mode; }
  OnScreenControlsMode GetOnScreenControlsMode() const { return controlsMode_; }
  /// The player used `device` (the window reports each press, touch and controller move as it comes;
  /// a script's stick, touchpad and touch-button commands count as touch).
  void NoteDevice(InputDevice device) { lastDevice_ = device; }
  /// The device noted last; none before the first.
  std::optional<InputDevice> LastDevice() const { return lastDevice_; }
  /// Whether the on-screen controls are drawn and hit-tested: Always; never with Never; with Automatic
  /// while the last device is touch, and before any device has been used at all, so that a game that
  /// starts on a phone shows them from its first frame (and a headless run, which reports no device,
  /// always sees them). A desktop window hides them at the first key, click or controller move.
  bool OnScreenControlsShown() const;
  /// Whether `object` carries an on-screen control that the screen hides just now
  /// (OnScreenControlsShown is false): the draw list and the hit test pass over it and what it holds.
  bool HidesFromScreen(const SceneObject& object) const;

  /// Whether the bindings in use name this button (or axis): what SetButton and SetAxis accept.
  bool IsButtonName(std::string_view name) const;
  bool IsAxisName(std::string_view name) const;

 private:
  struct Press {
    bool held = false;
    std::int64_t changedFrame = -1;
  };
  struct Button {
    std::string name;
    std::vector<Key> keys;
    Press direct;
  };
  struct Axis {
    std::string name;
    std::vector<Key> positive, negative;
    float held = 0.0f;
  };

  void Change(Press& press, bool down);
  bool WentDown(const Press& press) const;
  bool WentUp(const Press& press) const;
  const Button* FindButton(std::string_view name) const;
  const Axis* FindAxis(std::string_view name) const;

  const Time* time_;
  InputBindings bindings_;
  std::array<Press, static_cast<std::size_t>(Key::Count)> keys_{};
  std::vector<Button> buttons_;
  std::vector<Axis> axes_;
  std::vector<OnScreenControl*> controls_;
  PauseHandler pauseHandler_;
  OnScreenControlsMode controlsMode_ = OnScreenControlsMode::Automatic;
  std::optional<InputDevice> lastDevice_;
};

}  // namespace engine::input
