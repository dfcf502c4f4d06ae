/*
 * Answers name look-ups and type checks on controller data with linear scans and switches; nothing
 * is cached, so a result is an index into the lists as they stand at the call.
 */
#include "engine/animation/animator_controller.h"

namespace engine::animation {

const char* ParameterTypeName(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Float: return "Float";
    case AnimatorParameterType::Bool: return "Bool";
    case AnimatorParameterType::Trigger: return "Trigger";
  }
  // Reached only by a value outside the enumerators, such as a bad cast.
  return "?";
}

bool ConditionFits(AnimatorConditionMode mode, AnimatorParameterType type) {
  switch (mode) {
    case AnimatorConditionMode::Greater:
    case AnimatorConditionMode::Less: return type == AnimatorParameterType::Float;
    case AnimatorConditionMode::True:
    case AnimatorConditionMode::False: return type == AnimatorParameterType::Bool;
    case AnimatorConditionMode::Set: return type == AnimatorParameterType::Trigger;
  }
  return false;
}

int AnimatorController::FindParameter(std::string_view name) const {
  // With duplicate names the lowest index wins; the comparison is case-sensitive.
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindState(std::string_view name) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::DefaultStateIndex() const {
  if (defaultState.empty()) return states.empty() ? -1 : 0;
  // No fallback to the first state here: with states Idle and Run, "Run" gives 1 but "run" gives
  // -1.
  return FindState(defaultState);
}

}  // namespace engine::animation
