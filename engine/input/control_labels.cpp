/*
 * Turns bindings into the text a player reads. A table and a few switches name single inputs; the
 * four functions returning ControlLabels look up their part of the bindings, feed those names into
 * one list for keyboard and mouse and one for the controller, and join both. LabelList does the
 * tidying for them all, so callers add names freely without checking for repeats or blanks.
 * Nothing is kept between calls, so a result reflects the bindings passed in.
 */
#include "engine/input/control_labels.h"

#include <algorithm>
#include <array>
#include <vector>

namespace engine::input {
namespace {

struct Labelled {
  Key key;
  std::string_view label;
};

// clang-format off
constexpr std::array<Labelled, 14> kKeyLabels = {{
    {Key::Space, "Space"}, {Key::Escape, "Esc"}, {Key::Return, "Enter"}, {Key::Tab, "Tab"},
    {Key::Backspace, "Backspace"}, {Key::LeftShift, "Left Shift"}, {Key::RightShift, "Right Shift"},
    {Key::LeftControl, "Left Ctrl"}, {Key::RightControl, "Right Ctrl"}, {Key::LeftAlt, "Left Alt"},
    {Key::UpArrow, "Up"}, {Key::DownArrow, "Down"}, {Key::LeftArrow, "Left"}, {Key::RightArrow, "Right"}}};
// clang-format on

/// Labels in the order first met, each once, joined by ", ".
class LabelList {
 public:
  void Add(std::string_view label) {
    // Different inputs can share a label: LeftX and LeftY both give "Left stick", which must read
    // once. Dropping empty labels also keeps stray separators out of the joined text.
    if (label.empty() || std::find(labels_.begin(), labels_.end(), label) != labels_.end()) return;
    // Copies the text, so a caller may pass a view of a temporary string, as LabelLook does.
    labels_.emplace_back(label);
  }
  std::string Joined() const {
    std::string out;
    // An empty `out` marks the first label; this works because Add lets no empty label in.
    for (const std::string& label : labels_) out += (out.empty() ? "" : ", ") + label;
    return out;
  }

 private:
  std::vector<std::string> labels_;
};

bool Contains(const std::vector<Key>& keys, Key key) { return std::find(keys.begin(), keys.end(), key) != keys.end(); }

/// The controller buttons the bindings make stand for one of `keys`.
void AddPadKeys(const InputBindings& bindings, const std::vector<Key>& keys, LabelList& out) {
  // The result follows the order of padKeys, not of `keys`, and several controller buttons may
  // stand for the same key.
  for (const PadKeyBinding& padKey : bindings.padKeys)
    if (Contains(keys, padKey.key)) out.Add(PadButtonLabel(padKey.padButton));
}

/// Key `index` of `keys`, or none.
const Key* At(const std::vector<Key>& keys, std::size_t index) { return index < keys.size() ? &keys[index] : nullptr; }

}  // namespace

// The table is tried first and KeyName answers for the rest, so a new key needs an entry only when
// its name is not what a player should read.
std::string_view KeyLabel(Key key) {
  for (const Labelled& labelled : kKeyLabels)
    if (labelled.key == key) return labelled.label;
  // Letters and digits read as their names.
  return KeyName(key);
}

std::string_view PointerButtonLabel(PointerButton button) {
  return button == PointerButton::Primary ? "Left click" : "Right click";
}

std::string_view PadButtonLabel(PadButton button) {
  switch (button) {
    case PadButton::South: return "A button";
    case PadButton::East: return "B button";
    case PadButton::West: return "X button";
    case PadButton::North: return "Y button";
    case PadButton::Start: return "Start";
    case PadButton::Back: return "Back";
  }
  // Reached only by a value outside the enumerators; LabelList then leaves the empty label out.
  return "";
}

std::string_view PadAxisLabel(PadAxis axis) {
  switch (axis) {
    case PadAxis::LeftX:
    case PadAxis::LeftY: return "Left stick";
    case PadAxis::RightX:
    case PadAxis::RightY: return "Right stick";
    case PadAxis::LeftTrigger: return "Left trigger";
    case PadAxis::RightTrigger: return "Right trigger";
  }
  return "";
}

ControlLabels LabelButton(const InputBindings& bindings, std::string_view button) {
  const ButtonBinding* binding = bindings.FindButton(button);
  if (!binding) return {};
  LabelList keyboard, controller;
  for (Key key : binding->keys) keyboard.Add(KeyLabel(key));
  // A key listed in both `keys` and `windowKeys` shows once, at its first place.
  for (Key key : binding->windowKeys) keyboard.Add(KeyLabel(key));
  for (PointerButton pointer : binding->pointerButtons) keyboard.Add(PointerButtonLabel(pointer));
  for (PadButton pad : binding->padButtons) controller.Add(PadButtonLabel(pad));
  for (PadAxis trigger : binding->padTriggers) controller.Add(PadAxisLabel(trigger));
  // With Space in `keys` and a pad key binding South to Space, this adds "A button", unless
  // padButtons already gave it.
  AddPadKeys(bindings, binding->keys, controller);
  AddPadKeys(bindings, binding->windowKeys, controller);
  return {keyboard.Joined(), controller.Joined()};
}

ControlLabels LabelMove(const InputBindings& bindings, std::string_view horizontal, std::string_view vertical) {
  const AxisBinding* x = bindings.FindAxis(horizontal);
  const AxisBinding* y = bindings.FindAxis(vertical);
  // Both axes must exist; with one missing, even the other's keys are not listed.
  if (!x || !y) return {};
  LabelList keyboard, controller;
  // The four lists may differ in length, so the longest decides how many sets there are and At
  // gives null for the gaps.
  const std::size_t sets =
      std::max({x->positiveKeys.size(), x->negativeKeys.size(), y->positiveKeys.size(), y->negativeKeys.size()});
  for (std::size_t i = 0; i < sets; ++i) {
    // Entry i of each list makes one set. With W and UpArrow as y's positive keys and the other
    // lists to match, set 0 reads "W A S D" and set 1 "Arrow keys".
    const std::array<const Key*, 4> keys = {At(y->positiveKeys, i), At(x->negativeKeys, i), At(y->negativeKeys, i),
                                            At(x->positiveKeys, i)};
    const std::array<Key, 4> arrows = {Key::UpArrow, Key::LeftArrow, Key::DownArrow, Key::RightArrow};
    bool areArrows = true;
    std::string set;
    for (std::size_t k = 0; k < keys.size(); ++k) {
      // The null test guards the dereference, and one missing or different key rules out "Arrow
      // keys" for the whole set.
      areArrows = areArrows && keys[k] && *keys[k] == arrows[k];
      // Gaps are skipped, so a set with only the vertical arrows reads "Up Down".
      if (keys[k]) set += (set.empty() ? "" : " ") + std::string(KeyLabel(*keys[k]));
    }
    keyboard.Add(areArrows ? "Arrow keys" : set);
  }
  for (const AxisBinding* axis : {x, y})
    for (PadAxis pad : axis->padAxes) controller.Add(PadAxisLabel(pad));
  return {keyboard.Joined(), controller.Joined()};
}

ControlLabels LabelLook(const InputBindings& bindings) {
  LabelList keyboard, controller;
  for (PointerButton pointer : bindings.look.pointerButtons)
    keyboard.Add(std::string(PointerButtonLabel(pointer)) + " drag");
  // With the default RightX and RightY both calls give "Right stick", which the list keeps once.
  controller.Add(PadAxisLabel(bindings.look.padX));
  controller.Add(PadAxisLabel(bindings.look.padY));
  return {keyboard.Joined(), controller.Joined()};
}

ControlLabels LabelPause(const InputBindings& bindings) {
  LabelList keyboard, controller;
  for (Key key : bindings.pause.keys) keyboard.Add(KeyLabel(key));
  for (PadButton pad : bindings.pause.padButtons) controller.Add(PadButtonLabel(pad));
  AddPadKeys(bindings, bindings.pause.keys, controller);
  return {keyboard.Joined(), controller.Joined()};
}

}  // namespace engine::input
