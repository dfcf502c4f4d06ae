#pragma once
// AnimatorController: the state machine an Animator runs — its parameters, its states (each playing
// a clip), the state it starts in and the transitions between states, taken when their conditions
// on the parameters hold.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/content/asset.h"

namespace engine::animation {

enum class AnimatorParameterType { Float, Bool, Trigger };

/// "Float", "Bool" or "Trigger", as content names the type.
const char* ParameterTypeName(AnimatorParameterType type);

/// A value the game sets and transitions test. A trigger is a flag that stays set until a transition
/// that tests it is taken (or it is reset).
struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0.0f;  ///< the start value of a Float parameter
  bool defaultBool = false;   ///< the start value of a Bool parameter
};

/// A state plays its clip at `speed` times the clip's own pace.
struct AnimatorState {
  std::string name;
  /// May be empty: the state then plays nothing and its time counts as if it had a clip of one
  /// second that does not loop.
  std::shared_ptr<const AnimationClip> clip;
  float speed = 1.0f;  ///< 0 or more
};

/// Greater and Less test a Float parameter against `threshold` (strictly); True and False test a
/// Bool parameter; Set tests a trigger (and consumes it when the transition is taken).
enum class AnimatorConditionMode { Greater, Less, True, False, Set };

/// Whether a condition of `mode` can test a parameter of `type`.
bool ConditionFits(AnimatorConditionMode mode, AnimatorParameterType type);

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::Greater;
  float threshold = 0.0f;
};

/// Names the source state of a transition taken from whatever state plays.
inline constexpr std::string_view kAnyState = "AnyState";

/// Leaves state `from` (or any state, for kAnyState) for state `to` when every condition holds and
/// the timing allows. Timing, in the state's normalised time (1 = one pass of its clip):
/// - with `hasExitTime`, not before `exitTime`; a looping clip offers it again at exitTime + 1, + 2...
///   and only in the frame that reaches such a point, a clip that does not loop from then on;
/// - without `canInterrupt`, never in the middle of a pass of the clip: a looping clip offers it
///   only in the frame that completes a pass, a clip that does not loop once it has ended.
/// A transition from a state to itself restarts it; one from any state is never taken into the state
/// that plays. A trigger it tests stays set until the transition is taken.
struct AnimatorTransition {
  std::string from;
  std::string to;
  /// All must hold. Empty only with an exit time or without canInterrupt: otherwise the transition
  /// would be taken every frame.
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;  ///< normalised, 0 or more
  bool canInterrupt = true;
};

/// A controller data asset, shared by every Animator that plays it; the Animators keep their own
/// parameter values and state.
class AnimatorController : public engine::content::Asset {
 public:
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::string defaultState;  ///< where an Animator starts; empty: the first state
  /// Tried every frame: those from any state first, then those from the playing state, each group in
  /// list order; the first that may be taken is.
  std::vector<AnimatorTransition> transitions;

  /// Index into `parameters`, or -1.
  int FindParameter(std::string_view name) const;
  /// Index into `states`, or -1.
  int FindState(std::string_view name) const;
  /// The index of `defaultState` (the first state when it is empty), or -1 when it names no state.
  int DefaultStateIndex() const;
};

}  // namespace engine::animation
