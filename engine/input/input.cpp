/*
 * Stores input as held flags, each with the number of the frame that should notice its last
 * change, so edges come from comparing that number with the current frame and nothing needs
 * resetting per frame. Sources write keys, direct button presses and axis values separately; the
 * named reads combine the direct value with the bound keys at the moment of asking. UseBindings
 * must run before any name is known. Pause presses go straight to the handler, and on-screen
 * controls are kept as borrowed pointers that answer for themselves.
 */
#include "engine/input/input.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/input/on_screen_control.h"

namespace engine::input {
namespace {

// Frame timing before UseTime: every frame reads as frame 0.
const Time kNoTime{};

}  // namespace

// Pointing at a static Time keeps time_ from ever being null before UseTime.
Input::Input() : Input(kNoTime) {}

// Keeps the address, not a copy, so later frame counts are seen as they advance.
Input::Input(const Time& time) : time_(&time) {}

// Rebuilds the named lists but leaves keys_ alone: a key held across the change still counts as
// held for whatever the new bindings tie to it.
void Input::UseBindings(const InputBindings& bindings) {
  bindings_ = bindings;
  axes_.clear();
  buttons_.clear();
  // Each name carries its own keys, so a read each frame is one walk over short lists.
  for (const AxisBinding& axis : bindings_.axes)
    axes_.push_back({axis.name, axis.positiveKeys, axis.negativeKeys, 0.0f});
  // Only `keys` is taken over; a button's other inputs have to arrive through SetButton.
  for (const ButtonBinding& button : bindings_.buttons) buttons_.push_back({button.name, button.keys, {}});
}

bool Input::IsButtonName(std::string_view name) const { return FindButton(name) != nullptr; }

bool Input::IsAxisName(std::string_view name) const { return FindAxis(name) != nullptr; }

void Input::Change(Press& press, bool down) {
  // A repeated report of the same state must not move the stamp, or a held key would read as newly
  // pressed.
  if (press.held == down) return;
  press.held = down;
  // Set between frames (or during one): the next frame to begin is the one that sees the edge.
  press.changedFrame = time_->frameCount + 1;
}

// A change made at frame 41 is stamped 42, so the edge shows in frame 42 and is gone in 43. Only
// the latest change is kept: a press and release before the same frame leave just the up edge.
bool Input::WentDown(const Press& press) const { return press.held && press.changedFrame == time_->frameCount; }
bool Input::WentUp(const Press& press) const { return !press.held && press.changedFrame == time_->frameCount; }

// The key is used directly as an index, so it must be below Key::Count.
bool Input::GetKey(Key key) const { return keys_[static_cast<std::size_t>(key)].held; }
bool Input::GetKeyDown(Key key) const { return WentDown(keys_[static_cast<std::size_t>(key)]); }
bool Input::GetKeyUp(Key key) const { return WentUp(keys_[static_cast<std::size_t>(key)]); }

// The pointer leads into buttons_ and is good only until the next UseBindings.
const Input::Button* Input::FindButton(std::string_view name) const {
  for (const Button& b : buttons_)
    if (b.name == name) return &b;
  return nullptr;
}

const Input::Axis* Input::FindAxis(std::string_view name) const {
  for (const Axis& a : axes_)
    if (a.name == name) return &a;
  return nullptr;
}

bool Input::GetButton(std::string_view name) const {
  const Button* b = FindButton(name);
  if (!b) return false;
  return b->direct.held || std::any_of(b->keys.begin(), b->keys.end(), [&](Key k) { return GetKey(k); });
}

bool Input::GetButtonDown(std::string_view name) const {
  const Button* b = FindButton(name);
  if (!b) return false;
  // Each bound key brings its own down edge, even while another already holds the button.
  return WentDown(b->direct) || std::any_of(b->keys.begin(), b->keys.end(), [&](Key k) { return GetKeyDown(k); });
}

bool Input::GetButtonUp(std::string_view name) const {
  const Button* b = FindButton(name);
  // The button is up only once nothing holds it. With two keys bound and both held, releasing one
  // gives no up edge; releasing the second does.
  if (!b || GetButton(name)) return false;
  return WentUp(b->direct) || std::any_of(b->keys.begin(), b->keys.end(), [&](Key k) { return GetKeyUp(k); });
}

float Input::GetAxis(std::string_view name) const {
  const Axis* a = FindAxis(name);
  if (!a) return 0.0f;
  float value = a->held;
  // Several positive keys count once. A held value of 0.6 plus a positive key makes 1.6, clamped
  // to 1; adding a negative key brings it back to 0.6.
  if (std::any_of(a->positive.begin(), a->positive.end(), [&](Key k) { return GetKey(k); })) value += 1.0f;
  if (std::any_of(a->negative.begin(), a->negative.end(), [&](Key k) { return GetKey(k); })) value -= 1.0f;
  return std::clamp(value, -1.0f, 1.0f);
}

void Input::SetKey(Key key, bool down) {
  Press& press = keys_[static_cast<std::size_t>(key)];
  // Must be read before Change overwrites the held flag; it keeps repeated down reports from
  // pausing again.
  const bool pressed = down && !press.held;
  Change(press, down);
  const std::vector<Key>& pauseKeys = bindings_.pause.keys;
  // Runs after Change, so the handler already sees the key as held.
  if (pressed && pauseHandler_ && std::find(pauseKeys.begin(), pauseKeys.end(), key) != pauseKeys.end())
    pauseHandler_(PauseSource::Key);
}

void Input::SetPadButton(PadButton button, bool down) {
  const std::vector<PadButton>& pauseButtons = bindings_.pause.padButtons;
  // With no held state to compare, every call with `down` true for a pause button reaches the
  // handler.
  if (down && pauseHandler_ && std::find(pauseButtons.begin(), pauseButtons.end(), button) != pauseButtons.end())
    pauseHandler_(PauseSource::PadButton);
}

bool Input::SetButton(std::string_view name, bool down) {
  for (Button& b : buttons_)
    if (b.name == name) {
      // Touches only the direct press: releasing it leaves the button held while a bound key is
      // down.
      Change(b.direct, down);
      return true;
    }
  return false;
}

bool Input::SetAxis(std::string_view name, float value) {
  for (Axis& a : axes_)
    if (a.name == name) {
      a.held = std::clamp(value, -1.0f, 1.0f);
      return true;
    }
  return false;
}

void Input::ReleaseAll() {
  // Going through Change gives whatever was held an up edge in the next frame, and leaves the rest
  // without one.
  for (Press& p : keys_) Change(p, false);
  for (Button& b : buttons_) Change(b.direct, false);
  for (Axis& a : axes_) a.held = 0.0f;
}

void Input::AddControl(OnScreenControl& control) {
  // Adding twice keeps one entry. The pointer is not owned, so a control must be removed before it
  // is destroyed.
  if (std::find(controls_.begin(), controls_.end(), &control) == controls_.end()) controls_.push_back(&control);
}

void Input::RemoveControl(OnScreenControl& control) { std::erase(controls_, &control); }

bool Input::OnScreenControlsShown() const {
  switch (controlsMode_) {
    case OnScreenControlsMode::Always: return true;
    case OnScreenControlsMode::Never: return false;
    case OnScreenControlsMode::Automatic: break;
  }
  return !lastDevice_ || *lastDevice_ == InputDevice::Touch;
}

bool Input::HidesFromScreen(const SceneObject& object) const {
  return !OnScreenControlsShown() && object.GetComponent<OnScreenControl>() != nullptr;
}

OnScreenControl* Input::FindControl(std::string_view control) const {
  // Controls are searched in the order they were added.
  for (OnScreenControl* c : controls_)
    if (c->controlName == control) return c;
  return nullptr;
}

float Input::GetControlAxis(std::string_view control, std::string_view axis) const {
  const OnScreenControl* c = FindControl(control);
  return c ? c->Axis(axis) : 0.0f;
}

bool Input::GetControlButton(std::string_view control) const {
  const OnScreenControl* c = FindControl(control);
  return c && c->Held();
}

bool Input::GetControlButtonDown(std::string_view control) const {
  const OnScreenControl* c = FindControl(control);
  return c && c->WentDown();
}

bool Input::GetControlButtonUp(std::string_view control) const {
  const OnScreenControl* c = FindControl(control);
  return c && c->WentUp();
}

}  // namespace engine::input
