/*
 * Looks up axes and buttons by exact name, first match winning; the returned pointer lasts only
 * while its vector stays unchanged.
 */
#include "engine/input/input_bindings.h"

namespace engine::input {

const AxisBinding* InputBindings::FindAxis(std::string_view name) const {
  for (const AxisBinding& axis : axes)
    if (axis.name == name) return &axis;
  return nullptr;
}

const ButtonBinding* InputBindings::FindButton(std::string_view name) const {
  for (const ButtonBinding& button : buttons)
    if (button.name == name) return &button;
  return nullptr;
}

}  // namespace engine::input
