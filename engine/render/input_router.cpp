/*
 * Routes device events into game input, on-screen controls and widget clicks. The constructor
 * turns the bindings into tables indexed by device input, and events look up their targets there.
 * SetKey, SetButton, SetAxis and HoldTouchpad pass on changes and record them, while the held sets
 * remember what Focus must let go. Each pointer entry stores what its press took hold of, which
 * PointerMove and PointerUp then act on. Touchpad movement and the right stick are gathered
 * between frames and applied by BeforeFrame, so that call has to come before every frame.
 */
#include "engine/render/input_router.h"

#include <algorithm>
#include <cmath>

#include "engine/automation/script_recorder.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/input/on_screen_control.h"
#include "engine/render/overlays.h"
#include "engine/ui/canvas.h"
#include "engine/ui/hit_test.h"
#include "engine/ui/rect_transform.h"

namespace engine::render {
namespace {

// An object may carry several controls; the first one that is active and enabled counts, and a
// null object gives null.
input::OnScreenControl* ShownControl(SceneObject* object) {
  if (!object) return nullptr;
  for (input::OnScreenControl* control : object->GetComponents<input::OnScreenControl>())
    if (control->IsActiveAndEnabled()) return control;
  return nullptr;
}

/// `screenPixels` in the units of the canvas `object` is laid out in.
glm::vec2 CanvasPoint(const SceneObject& object, glm::vec2 screenPixels) {
  const auto* rect = object.GetComponent<ui::RectTransform>();
  const ui::Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
  // Without a canvas there is nothing to convert to, so the pixels are returned as they are.
  return canvas ? canvas->ScreenToCanvas(screenPixels) : screenPixels;
}

// Cuts without rescaling: with a zone of 0.2, 0.19 reads as 0 while 0.2 stays 0.2.
float DeadZone(float value, float zone) { return std::abs(value) < zone ? 0.0f : value; }

template <class E>
std::size_t Index(E value) {
  return static_cast<std::size_t>(value);
}

}  // namespace

InputRouter::InputRouter(Runtime& runtime, input::Input& input, automation::ScriptRecorder* recorder)
    : runtime_(runtime), input_(input), recorder_(recorder) {
  // Resolved once into tables by device input, so an event costs a look at its own entry only.
  const input::InputBindings& bindings = input.Bindings();
  for (const input::AxisBinding& axis : bindings.axes)
    for (input::PadAxis pad : axis.padAxes) padAxes_[Index(pad)].push_back({axis.name, axis.padInvert, axis.deadZone});
  for (const input::ButtonBinding& button : bindings.buttons) {
    for (input::Key key : button.windowKeys) keyButtons_.emplace_back(key, button.name);
    for (PointerButton pointer : button.pointerButtons) pointerButtons_[Index(pointer)].push_back(button.name);
    for (input::PadButton pad : button.padButtons) padButtons_[Index(pad)].buttons.push_back(button.name);
    // Uses the same index as padAxes_, so one controller axis can set a named axis and also press
    // buttons as a trigger.
    for (input::PadAxis trigger : button.padTriggers) padTriggers_[Index(trigger)].push_back(button.name);
  }
  for (const input::PadKeyBinding& padKey : bindings.padKeys)
    padButtons_[Index(padKey.padButton)].keys.push_back(padKey.key);
  for (PointerButton pointer : bindings.look.pointerButtons) pointerLooks_[Index(pointer)] = true;
  look_ = bindings.look;
  triggerThreshold_ = bindings.triggerThreshold;
}

void InputRouter::SetKey(input::Key key, bool down) {
  // A repeat of a held key, or the release of a key not held, ends here and reaches neither the
  // input nor the recorder.
  if (down == heldKeys_.contains(key)) return;
  if (down) {
    heldKeys_.insert(key);
  } else {
    heldKeys_.erase(key);
  }
  input_.SetKey(key, down);
  if (recorder_) recorder_->Key(key, down);
}

void InputRouter::SetButton(const std::string& name, bool down) {
  if (down == heldButtons_.contains(name)) return;
  if (down) {
    heldButtons_.insert(name);
  } else {
    heldButtons_.erase(name);
  }
  input_.SetButton(name, down);
  if (recorder_) recorder_->Button(name, down);
}

void InputRouter::SetAxis(const std::string& name, float value) {
  auto held = heldAxes_.find(name);
  // An axis missing from the map counts as 0. Zeros are erased rather than stored, so heldAxes_
  // lists just the axes that Focus has to bring back.
  if (held == heldAxes_.end() ? value == 0.0f : held->second == value) return;
  if (value == 0.0f) {
    heldAxes_.erase(name);
  } else {
    heldAxes_[name] = value;
  }
  input_.SetAxis(name, value);
  if (recorder_) recorder_->Axis(name, value);
}

// Does nothing for a control of another type or an unchanged value, so callers may pass any
// control and call it every frame.
void InputRouter::HoldTouchpad(input::OnScreenControl& control, glm::vec2 value) {
  auto* touchpad = dynamic_cast<input::OnScreenTouchpad*>(&control);
  if (!touchpad || touchpad->Value() == value) return;
  touchpad->SetValue(value);
  if (recorder_) recorder_->Touchpad(touchpad->controlName, value);
}

void InputRouter::SetOverlays(const Overlays* overlays, glm::vec2 screenPixels) {
  overlays_ = overlays;
  screen_ = screenPixels;
}

// The callback asks the input anew for each object it is given. It holds a reference to the input,
// so it must not be kept beyond the input's life.
ui::HitSkip InputRouter::HiddenControls() const {
  return [&input = input_](const SceneObject& object) { return input.HidesFromScreen(object); };
}

void InputRouter::Key(input::Key key, bool down) {
  if (down) input_.NoteDevice(input::InputDevice::Keyboard);
  // Releases always reach the game, so nothing stays held that was pressed before an overlay came up.
  if (down && overlays_ && overlays_->Key(key)) return;
  SetKey(key, down);
  // The key itself has already gone to the input; the buttons bound to it follow. One key can
  // appear in several entries, so the search does not stop at the first match.
  for (const auto& [bound, button] : keyButtons_)
    if (bound == key) SetButton(button, down);
}

// The result points into pointers_, so adding or erasing an entry can leave it dangling.
InputRouter::Pointer* InputRouter::Find(std::int64_t id) {
  auto it = std::find_if(pointers_.begin(), pointers_.end(), [&](const Pointer& p) { return p.id == id; });
  return it == pointers_.end() ? nullptr : &*it;
}

input::OnScreenControl* InputRouter::ShownTouchpad() const {
  input::OnScreenControl* control = input_.FindControl(look_.control);
  return dynamic_cast<input::OnScreenTouchpad*>(control) ? control : nullptr;
}

void InputRouter::PointerDown(std::int64_t id, glm::vec2 screenPixels, PointerButton button, PointerSource source) {
  // Noted first: a finger brings the on-screen controls back in time to land on them.
  input_.NoteDevice(source == PointerSource::Mouse ? input::InputDevice::Mouse : input::InputDevice::Touch);
  if (Pointer* old = Find(id)) ReleasePointer(*old);
  // Overlays get y measured from the top: on a screen 1080 high, y 1000 becomes 80. SetOverlays
  // must therefore have the current screen size.
  if (overlays_ && overlays_->Pointer(screen_, {screenPixels.x, screen_.y - screenPixels.y}, true)) {
    std::erase_if(pointers_, [&](const Pointer& p) { return p.id == id; });
    return;
  }
  Pointer pointer;
  pointer.id = id;
  pointer.last = screenPixels;
  ui::ClickTarget target = ui::FindClickTarget(runtime_, screenPixels, HiddenControls());
  input::OnScreenControl* control = ShownControl(target.hit);
  // Clearing the whole target, not just the control, lets the press reach the open view branch
  // below, which requires that nothing was hit.
  if (source == PointerSource::Mouse && dynamic_cast<input::OnScreenTouchpad*>(control)) {
    target = {};
    control = nullptr;
  }
  if (control) {
    pointer.holds = Pointer::Holds::Control;
    pointer.control = control;
    if (auto* pressable = dynamic_cast<input::OnScreenButton*>(control)) {
      pressable->SetPressed(true);
      if (recorder_) recorder_->TouchButton(control->controlName, true);
    }
    pointers_.push_back(pointer);
    // Applied at the press, so a stick leans toward the finger before the finger moves. Other
    // controls are left alone by this call.
    MoveStick(pointers_.back(), screenPixels);
    return;
  }
  // A widget is just remembered here; the release decides whether it is clicked. Something hit
  // that has no handler leaves the pointer holding nothing, so it shields the view behind it.
  if (target.handler) {
    pointer.holds = Pointer::Holds::Widget;
    pointer.widget = target.handler;
  } else if (!target.hit) {
    // The open 3D view.
    pointer.button = button;
    // Bound buttons come before looking: a pointer button bound to both holds its buttons and does
    // not drag the camera.
    if (!pointerButtons_[Index(button)].empty()) {
      pointer.holds = Pointer::Holds::Buttons;
      for (const std::string& name : pointerButtons_[Index(button)]) SetButton(name, true);
    } else if (input::OnScreenControl* touchpad = pointerLooks_[Index(button)] ? ShownTouchpad() : nullptr) {
      pointer.holds = Pointer::Holds::CameraDrag;
      pointer.control = touchpad;
    }
  }
  pointers_.push_back(pointer);
}

void InputRouter::MoveStick(Pointer& pointer, glm::vec2 screenPixels) {
  auto* stick = dynamic_cast<input::OnScreenStick*>(pointer.control.Get());
  if (!stick) return;
  const auto* rect = stick->Object().GetComponent<ui::RectTransform>();
  if (!rect) return;
  const glm::vec2 before = stick->Value();
  // The offset runs from the middle of the stick's rectangle to the finger, in canvas units. The
  // stick derives its value from it, hence the comparison with the earlier value to record real
  // changes.
  stick->SetFingerOffset(CanvasPoint(stick->Object(), screenPixels) - rect->GetRect().Center());
  if (recorder_ && stick->Value() != before) recorder_->Stick(stick->controlName, stick->Value());
}

void InputRouter::PointerMove(std::int64_t id, glm::vec2 screenPixels) {
  Pointer* pointer = Find(id);
  if (!pointer) return;
  if (pointer->holds == Pointer::Holds::Control || pointer->holds == Pointer::Holds::CameraDrag) {
    if (input::OnScreenControl* control = pointer->control.Get()) {
      // Both ends are converted before subtracting, so the sum is in canvas units. Several moves
      // within one frame add up: 3 and then 4 make 7.
      pointer->moved += CanvasPoint(control->Object(), screenPixels) - CanvasPoint(control->Object(), pointer->last);
      MoveStick(*pointer, screenPixels);
    }
  }
  pointer->last = screenPixels;
}

// Undoes what the press applied but leaves the entry in pointers_ for the caller to remove. A
// camera drag has the touchpad as its control, so it ends in the touchpad branch. With the fields
// cleared at the end, a second call changes nothing.
void InputRouter::ReleasePointer(Pointer& pointer) {
  if (input::OnScreenControl* control = pointer.control.Get()) {
    if (auto* stick = dynamic_cast<input::OnScreenStick*>(control)) {
      if (stick->Value() != glm::vec2(0.0f)) {
        stick->Release();
        if (recorder_) recorder_->Stick(stick->controlName, stick->Value());
      }
    } else if (auto* pressable = dynamic_cast<input::OnScreenButton*>(control)) {
      if (pressable->Held()) {
        pressable->SetPressed(false);
        if (recorder_) recorder_->TouchButton(control->controlName, false);
      }
    } else {
      HoldTouchpad(*control, glm::vec2(0.0f));
    }
  }
  if (pointer.holds == Pointer::Holds::Buttons)
    for (const std::string& name : pointerButtons_[Index(pointer.button)]) SetButton(name, false);
  pointer.holds = Pointer::Holds::Nothing;
  pointer.control = nullptr;
  pointer.widget = nullptr;
}

void InputRouter::PointerUp(std::int64_t id, glm::vec2 screenPixels) {
  // The overlay's answer blocks the click alone; the pointer is still released below, so nothing
  // it held stays down.
  const bool taken = overlays_ && overlays_->Pointer(screen_, {screenPixels.x, screen_.y - screenPixels.y}, false);
  Pointer* pointer = Find(id);
  if (!pointer) return;
  // A click lands when the press and the release are on the same widget, and no overlay took it.
  const bool click = !taken && pointer->holds == Pointer::Holds::Widget && pointer->widget &&
                     ui::FindClickTarget(runtime_, screenPixels, HiddenControls()).handler == pointer->widget.Get();
  // The click had to be worked out before this, because releasing clears the widget it is compared
  // with.
  ReleasePointer(*pointer);
  std::erase_if(pointers_, [&](const Pointer& p) { return p.id == id; });
  if (click) {
    if (recorder_) recorder_->ClickAt(screenPixels);
    ui::ClickAt(runtime_, screenPixels, HiddenControls());
  }
}

void InputRouter::PadAxisMoved(PadAxis axis, float value) {
  // A stick resting inside its dead zone (or a trigger short of its threshold) has not been used.
  bool used = false;
  for (const PadAxisTarget& target : padAxes_[Index(axis)]) {
    const float read = DeadZone(value, target.deadZone);
    used = used || read != 0.0f;
    SetAxis(target.axis, target.invert ? -read : read);
  }
  if (axis == look_.padX) rightStick_.x = DeadZone(value, look_.deadZone);
  // The look stick is just stored here; BeforeFrame turns the camera with it, so a stick held
  // still keeps turning without new events.
  if (axis == look_.padY) rightStick_.y = (look_.padInvertY ? -1.0f : 1.0f) * DeadZone(value, look_.deadZone);
  if ((axis == look_.padX || axis == look_.padY) && DeadZone(value, look_.deadZone) != 0.0f) used = true;
  if (!padTriggers_[Index(axis)].empty()) {
    // The threshold itself does not count as pulled: at 0.5, a value of 0.5 is not pulled and 0.51
    // is.
    const bool pulled = value > triggerThreshold_;
    used = used || pulled;
    // Acts on crossings of the threshold. Without this test, small movements of a resting trigger
    // would release a button of the same name that a key or another input holds.
    if (pulled != triggerHeld_[Index(axis)])
      for (const std::string& name : padTriggers_[Index(axis)]) SetButton(name, pulled);
    triggerHeld_[Index(axis)] = pulled;
  }
  if (used) input_.NoteDevice(input::InputDevice::Controller);
}

void InputRouter::PadButtonChanged(PadButton button, bool down) {
  if (down) input_.NoteDevice(input::InputDevice::Controller);
  const PadButtonRoute& route = padButtons_[Index(button)];
  for (const std::string& name : route.buttons) SetButton(name, down);
  for (input::Key key : route.keys) SetKey(key, down);
  // The pause buttons pause through the input, as the pause keys do.
  input_.SetPadButton(button, down);
}

void InputRouter::Focus(bool gained) {
  if (!gained) {
    for (Pointer& pointer : pointers_) ReleasePointer(pointer);
    pointers_.clear();
    // Loops over copies, because SetKey, SetButton and SetAxis erase from the containers being
    // emptied. Going through them also records the releases, ahead of the focus change.
    for (input::Key key : std::set<input::Key>(heldKeys_)) SetKey(key, false);
    for (const std::string& name : std::set<std::string>(heldButtons_)) SetButton(name, false);
    for (const auto& [name, value] : std::map<std::string, float>(heldAxes_)) SetAxis(name, 0.0f);
    // padTurning_ is left as it is, so if the stick was turning the camera, the next BeforeFrame
    // still writes a zero to the touchpad.
    rightStick_ = glm::vec2(0.0f);
    // A trigger still pulled when focus returns counts as a new pull at its next event.
    triggerHeld_.fill(false);
  }
  if (recorder_) recorder_->Focus(gained);
  runtime_.SetFocus(gained);
}

void InputRouter::BeforeFrame() {
  for (Pointer& pointer : pointers_) {
    input::OnScreenControl* control = pointer.control.Get();
    if (control && dynamic_cast<input::OnScreenTouchpad*>(control)) {
      auto* touchpad = static_cast<input::OnScreenTouchpad*>(control);
      // The value is the movement of this frame alone: 10 units at a sensitivity of 0.1 give 1.
      // Since moved is then reset, a finger that rests gives 0 in the next frame.
      HoldTouchpad(*control, pointer.moved * touchpad->sensitivity);
    }
    pointer.moved = glm::vec2(0.0f);
  }
  // The right stick turns the camera through the touchpad while no finger is on it.
  const bool fingerOnPad = std::any_of(pointers_.begin(), pointers_.end(), [](const Pointer& p) {
    return dynamic_cast<input::OnScreenTouchpad*>(p.control.Get()) != nullptr;
  });
  // padTurning_ allows one more pass after the stick returns to the middle, which writes the zero.
  // Without it the touchpad would keep its last turn and the camera would go on turning.
  if (!fingerOnPad && (rightStick_ != glm::vec2(0.0f) || padTurning_)) {
    if (input::OnScreenControl* touchpad = ShownTouchpad()) HoldTouchpad(*touchpad, rightStick_ * look_.turnRate);
    padTurning_ = rightStick_ != glm::vec2(0.0f);
  }
}

// The first pointer holding a widget decides. The widget stays pressed even when the pointer has
// moved off it, since moves do not change the hold.
const SceneObject* InputRouter::PressedWidget() const {
  for (const Pointer& pointer : pointers_)
    if (pointer.holds == Pointer::Holds::Widget && pointer.widget) return pointer.widget.Get();
  return nullptr;
}

}  // namespace engine::render
