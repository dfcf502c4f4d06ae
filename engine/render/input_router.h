#pragma once
// InputRouter: turns what a window reports (keys, pointers and touches, a game controller, focus) into
// the game's input: named keys, buttons and axes, the on-screen controls, and clicks on widgets through
// the same hit test a script's click-at uses. It knows no window library: the window translates its
// events into these calls, so tests drive it directly. Everything it applies can go to a
// ScriptRecorder as well, which makes a session replayable.
//
// Pointers: a press on an on-screen control holds that control until released (a stick follows the
// finger, a touchpad turns by the finger's movement per frame, a button is held); a press on a button
// or click receiver clicks it on release over the same widget; a left press on the open 3D view holds
// "Fire1", a right press there drags the touchpad. For the mouse the touchpad counts as open view.
//
// Overlays (a shown ad, the consent form) hear pointer presses, releases and key presses first: what
// they take reaches no widget, control or key of the game.

#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/input/key.h"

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

enum class PointerButton { Primary, Secondary };
/// A mouse treats the touchpad as open view (it clicks to attack and right-drags to turn); a finger
/// drags the touchpad itself.
enum class PointerSource { Touch, Mouse };

/// A game controller's sticks and triggers (values -1..1, triggers 0..1; stick y grows downwards, as
/// controllers report it) and buttons (face buttons by position).
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
enum class PadButton { South, East, West, North, Start, Back };

struct InputRouterSettings {
  /// Stick deflection below this reads 0.
  float stickDeadZone = 0.2f;
  /// Touchpad axis units per full right-stick deflection, each frame.
  float padTurnRate = 1.5f;
  /// Keys that also press a named button (J attacks, the right Shift sprints).
  std::vector<std::pair<input::Key, std::string>> keyButtons{{input::Key::J, "Fire1"}, {input::Key::RightShift, "Sprint"}};
  /// Objects a pause request (Escape, a controller's Start) clicks: the first one shown and clickable.
  std::vector<std::string> pauseTargets;
  std::string touchpad = "Touchpad0";
};

class InputRouter {
 public:
  /// `runtime` and `input` must outlive the router; `recorder` may be null.
  InputRouter(Runtime& runtime, input::Input& input, automation::ScriptRecorder* recorder,
              InputRouterSettings settings = {});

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
  /// Clicks the first shown, clickable pause target.
  void RequestPause();

  /// Offers pointer presses, releases and key presses to `overlays` first (null: none); it must
  /// outlive the router. `screenPixels` is the screen's size, to place pointers in the overlays'
  /// coordinates; call again when it changes.
  void SetOverlays(const Overlays* overlays, glm::vec2 screenPixels);

  /// Call once before each frame: applies the touchpad movement gathered since the last frame.
  void BeforeFrame();

  /// The button object a pointer holds down (for its pressed look), or null.
  const SceneObject* PressedWidget() const;

 private:
  struct Pointer {
    std::int64_t id = 0;
    enum class Holds { Nothing, Control, Widget, Fire, CameraDrag } holds = Holds::Nothing;
    Ref<input::OnScreenControl> control;
    Ref<SceneObject> widget;
    glm::vec2 last{0.0f};
    glm::vec2 moved{0.0f};  // canvas units since the last frame (touchpads)
  };

  Pointer* Find(std::int64_t id);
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
  InputRouterSettings settings_;
  const Overlays* overlays_ = nullptr;
  glm::vec2 screen_{0.0f};
  std::vector<Pointer> pointers_;
  std::set<input::Key> heldKeys_;
  std::set<std::string> heldButtons_;
  std::map<std::string, float> heldAxes_;
  glm::vec2 rightStick_{0.0f};
  bool padTurning_ = false;
  bool triggerSprint_ = false;
};

}  // namespace engine::render
