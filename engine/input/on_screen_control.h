#pragma once
// On-screen controls: a stick, a touchpad and buttons drawn over the game, queried by their control
// name ("Joystick0", "Touchpad0", "Attack", "Sprint") through Input. A control answers only while it
// is shown and enabled; hiding it releases it. Touches (the window) and scripts set their state.
// While the player uses the keyboard, mouse or a controller, Input hides the controls from the screen
// (not drawn, not touchable) without disabling them: the game still reads them, and the objects stay
// as the game switched them.

#include <cstdint>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine::input {

class OnScreenControl : public Component {
 public:
  /// The name the game asks for.
  std::string controlName;

  /// The value of `axis` ("Horizontal", "Vertical") in this frame; 0 for controls without axes.
  virtual float Axis(std::string_view axis) const;
  /// Button state in this frame; false for controls that are not buttons.
  virtual bool Held() const { return false; }
  virtual bool WentDown() const { return false; }
  virtual bool WentUp() const { return false; }
  /// Lets go: a stick or touchpad reads 0, a button is released.
  virtual void Release() {}
  /// Whether the player sees it and can touch it: active and enabled, and the input shows on-screen
  /// controls for the device in use (Input::OnScreenControlsShown).
  bool OnScreen() const;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
};

/// A thumb stick: its value lies in the unit circle, "Horizontal" to the right and "Vertical" up.
class OnScreenStick : public OnScreenControl {
 public:
  /// How far the knob travels from the centre at full deflection, canvas units.
  float movementRange = 100.0f;

  /// Holds the stick at `value`; a value outside the unit circle is scaled onto it.
  void SetValue(glm::vec2 value);
  /// Deflects the stick by a finger `offset` from its centre, in canvas units.
  void SetFingerOffset(glm::vec2 offset);
  glm::vec2 Value() const { return value_; }
  float Axis(std::string_view axis) const override;
  void Release() override { value_ = glm::vec2(0.0f); }

 private:
  glm::vec2 value_{0.0f};
};

/// A touchpad: dragging over it turns the camera. Its axes are the finger's movement in the last frame
/// times `sensitivity` (canvas units per frame → axis units), 0 while the finger rests.
class OnScreenTouchpad : public OnScreenControl {
 public:
  float sensitivity = 0.05f;

  /// Holds the axes at `value` until changed (scripts).
  void SetValue(glm::vec2 value) { value_ = value; }
  /// The finger moved by `delta` canvas units since the last frame.
  void SetFingerDelta(glm::vec2 delta) { value_ = delta * sensitivity; }
  glm::vec2 Value() const { return value_; }
  float Axis(std::string_view axis) const override;
  void Release() override { value_ = glm::vec2(0.0f); }

 private:
  glm::vec2 value_{0.0f};
};

/// A button: held while pressed; down and up for the one frame after the change.
class OnScreenButton : public OnScreenControl {
 public:
  void SetPressed(bool pressed);
  bool Held() const override { return held_; }
  bool WentDown() const override;
  bool WentUp() const override;
  void Release() override { SetPressed(false); }

 private:
  bool held_ = false;
  std::int64_t changedFrame_ = -1;
};

}  // namespace engine::input
