#pragma once
// InputRouter: turns what a window reports (keys, pointers and touches, a game controller, focus) into
// the game's input: named keys, buttons and axes, the on-screen controls, and clicks on widgets through
// the same hit test a script's click-at uses. It knows no window library: the window translates its
// events into these calls, so tests drive it directly. Everything it applies can go to a
// ScriptRecorder as well, which makes a session replayable.
//
// What each key, pointer button and controller input does comes from the input's InputBindings: keys
// that also press a button, pointer buttons that hold a button or drag the look touchpad on the open
// view, controller axes, buttons and triggers. What pauses is the input's own (Input::SetPauseHandler):
// the router hands it the keys and controller buttons as they are pressed, as a script hands it keys.
//
// Pointers: a press on an on-screen control holds that control until released (a stick follows the
// finger, a touchpad turns by the finger's movement per frame, a button is held); a press on a button
// or click receiver clicks it on release over the same widget; a press on the open 3D view holds the
// buttons bound to that pointer button, or drags the look touchpad. For the mouse the touchpad counts
// as open view.
//
// On-screen controls fit the device in use: each key press, click, touch and controller move tells the
// input which device the player uses (Input::NoteDevice), and while the input hides the controls a
// press passes over them as if they were not there. A finger brings them back before it is routed, so
// the first touch on the stick already moves it.
//
// Overlays (a shown ad, the consent form) hear pointer presses, releases and key presses first: what
// they take reaches no widget, control or key of the game.

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/input/input_bindings.h"
#include "engine/input/key.h"
#include "engine/ui/hit_test.h"

namespace engine {
class Runtime;
class SceneObject;
}  // namespace engine
namespace engine::input {
class Input;
class OnScreenControl;
}  // namespace engine::input
namespace engine::automation {
class ScriptRecorder;
}

namespace engine::render {

class Overlays;

using PointerButton = input::PointerButton;
/// A mouse treats the touchpad as open view (it clicks to attack and right-drags to turn); a finger
/// drags the touchpad itself.
enum class PointerSource { Touch, Mouse };

using PadAxis = input::PadAxis;
using PadButton = input::PadButton;

class InputRouter {
 public:
  /// `runtime` and `input` must outlive the router; `recorder` may be null. The router follows the
  /// bindings the input has when it is made (Input::UseBindings first).
  InputRouter(Runtime& runtime, input::Input& input, automation::ScriptRecorder* recorder);

  void Key(input::Key key, bool down);
  /// Pointer and touch positions are screen pixels with the origin at the lower-left corner, y up
  /// (the hit test's). `id` tells fingers apart (the mouse is one of them).
  void PointerDown(std::int64_t id, glm::vec2 screenPixels, PointerButton button = PointerButton::Primary,
                   PointerSource source = PointerSource::Touch);
  void PointerMove(std::int64_t id, glm::vec2 screenPixels);
  void PointerUp(std::int64_t id, glm::vec2 screenPixels);
  void PadAxisMoved(PadAxis axis, float value);
  void PadButtonChanged(PadButton button, bool down);
  /// Releases everything held, then tells the runtime.
  void Focus(bool gained);

  /// Offers pointer presses, releases and key presses to `overlays` first (null: none); it must
  /// outlive the router. `screenPixels` is the screen's size, to place pointers in the overlays'
  /// coordinates; call again when it changes.
  void SetOverlays(const Overlays* overlays, glm::vec2 screenPixels);

  /// Call once before each frame: applies the touchpad movement gathered since the last frame.
  void BeforeFrame();

  /// The button object a pointer holds down (for its pressed look), or null.
  const SceneObject* PressedWidget() const;

 private:
  static constexpr std::size_t kPadAxes = static_cast<std::size_t>(PadAxis::RightTrigger) + 1;
  static constexpr std::size_t kPadButtons = static_cast<std::size_t>(PadButton::Back) + 1;
  static constexpr std::size_t kPointerButtons = static_cast<std::size_t>(PointerButton::Secondary) + 1;

  /// A named axis a controller axis sets.
  struct PadAxisTarget {
    std::string axis;
    bool invert = false;
    float deadZone = 0.0f;
  };
  /// Everything one controller button does, resolved from the bindings once.
  struct PadButtonRoute {
    std::vector<std::string> buttons;
    std::vector<input::Key> keys;
  };

  struct Pointer {
    std::int64_t id = 0;
    enum class Holds { Nothing, Control, Widget, Buttons, CameraDrag } holds = Holds::Nothing;
    PointerButton button = PointerButton::Primary;
    Ref<input::OnScreenControl> control;
    Ref<SceneObject> widget;
    glm::vec2 last{0.0f};
    glm::vec2 moved{0.0f};  // canvas units since the last frame (touchpads)
  };

  Pointer* Find(std::int64_t id);
  /// What the hit test passes over: the on-screen controls while the input hides them.
  ui::HitSkip HiddenControls() const;
  void MoveStick(Pointer& pointer, glm::vec2 screenPixels);
  input::OnScreenControl* ShownTouchpad() const;
  void SetKey(input::Key key, bool down);
  void SetButton(const std::string& name, bool down);
  void SetAxis(const std::string& name, float value);
  void HoldTouchpad(input::OnScreenControl& control, glm::vec2 value);
  void ReleasePointer(Pointer& pointer);

  Runtime& runtime_;
  input::Input& input_;
  automation::ScriptRecorder* recorder_;
  // The bindings resolved by input: what each key, pointer button and controller input does.
  std::vector<std::pair<input::Key, std::string>> keyButtons_;
  std::array<std::vector<std::string>, kPointerButtons> pointerButtons_;
  std::array<bool, kPointerButtons> pointerLooks_{};
  std::array<std::vector<PadAxisTarget>, kPadAxes> padAxes_;
  std::array<std::vector<std::string>, kPadAxes> padTriggers_;
  std::array<PadButtonRoute, kPadButtons> padButtons_;
  input::LookBinding look_;
  float triggerThreshold_ = 0.5f;
  const Overlays* overlays_ = nullptr;
  glm::vec2 screen_{0.0f};
  std::vector<Pointer> pointers_;
  std::set<input::Key> heldKeys_;
  std::set<std::string> heldButtons_;
  std::map<std::string, float> heldAxes_;
  glm::vec2 rightStick_{0.0f};
  bool padTurning_ = false;
  std::array<bool, kPadAxes> triggerHeld_{};
};

}  // namespace engine::render
