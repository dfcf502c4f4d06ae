/*
 * Keeps controls registered with Input while they are enabled, and turns finger positions and
 * presses into axis values and button edges. Sticks store a vector that Axis later reads by name;
 * buttons store the frame in which a change shows, which the edge queries compare with the current
 * one.
 */
#include "engine/input/on_screen_control.h"

#include <cmath>

#include "engine/core/runtime.h"
#include "engine/input/input.h"

namespace engine::input {
namespace {

float AxisOf(const glm::vec2& value, std::string_view axis) {
  if (axis == "Horizontal") return value.x;
  if (axis == "Vertical") return value.y;
  return 0.0f;
}

}  // namespace

float OnScreenControl::Axis(std::string_view) const { return 0.0f; }

bool OnScreenControl::OnScreen() const {
  if (!Attached() || !IsActiveAndEnabled()) return false;
  const Input* input = GetRuntime().Module<Input>();
  // Without an Input module nothing hides the controls, so they count as shown.
  return !input || input->OnScreenControlsShown();
}

void OnScreenControl::OnEnabled() {
  if (Input* input = GetRuntime().Module<Input>()) input->AddControl(*this);
}

void OnScreenControl::OnDisabled() {
  // Released before removal, so no deflection or press outlasts the disabling.
  Release();
  if (Input* input = GetRuntime().Module<Input>()) input->RemoveControl(*this);
}

void OnScreenStick::SetValue(glm::vec2 value) {
  const float length = glm::length(value);
  // (3, 4) has length 5 and becomes (0.6, 0.8); shorter vectors, zero included, are never divided.
  value_ = length > 1.0f ? value / length : value;
}

void OnScreenStick::SetFingerOffset(glm::vec2 offset) {
  SetValue(movementRange > 0.0f ? offset / movementRange : glm::vec2(0.0f));
}

float OnScreenStick::Axis(std::string_view axis) const { return AxisOf(value_, axis); }

float OnScreenTouchpad::Axis(std::string_view axis) const { return AxisOf(value_, axis); }

void OnScreenButton::SetPressed(bool pressed) {
  // Repeating a state must not move changedFrame_, or a held button would go down again.
  if (held_ == pressed) return;
  held_ = pressed;
  // Between frames (or during one): the next frame to begin is the one that sees the edge.
  changedFrame_ = Attached() ? GetTime().frameCount + 1 : 0;
}

bool OnScreenButton::WentDown() const { return held_ && Attached() && changedFrame_ == GetTime().frameCount; }
bool OnScreenButton::WentUp() const { return !held_ && Attached() && changedFrame_ == GetTime().frameCount; }

}  // namespace engine::input
