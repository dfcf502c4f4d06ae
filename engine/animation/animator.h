#pragma once
// Animator: plays an AnimatorController on its scene object. It keeps the object's own parameter
// values and playing state; every frame it advances the state's clip by the scaled frame time, calls
// the clip's events on the object's components, takes a transition whose conditions hold and poses
// the children the clip's tracks animate. It ticks after the game's components, so parameters and
// triggers set in a frame's ticks act in that frame; at time scale 0 it holds still.
//
// Events call their method on every component of the object whose type registered it, as named
// messages do, through the runtime: a method that throws is logged and the frame goes on, and an
// event no component receives logs an error naming the method and the object. An event that
// deactivates the object or replaces the controller ends that frame's events there. Tracks find
// their children when the controller is bound (at the Animator's first call or frame); children
// added later are not posed, and children the playing clip does not animate keep their pose.

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/animation/animator_controller.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine::animation {

/// A parameter looked up once by name, for calls made every frame. It belongs to the controller it
/// was found in: once the Animator plays another controller it is refused with a warning.
struct AnimatorParameterId {
  const AnimatorController* controller = nullptr;
  int index = -1;

  bool Valid() const { return controller != nullptr && index >= 0; }
};

class Animator : public engine::Component {
 public:
  /// Runs after the game's components (ticks go in ascending order).
  static constexpr int kExecutionOrder = 1000;
  /// A frame advances the playing state by at most this many passes of its clip (a clip of 1e-7 s, or a
  /// state speed of 1e30, would otherwise loop for ever in the event pass); the rest of the frame's
  /// time is dropped, and the first frame that drops time logs an error.
  static constexpr double kMaxPassesPerFrame = 16.0;

  Animator() = default;
  /// Copies the authored fields; the copy starts afresh, in the default state with default values.
  Animator(const Animator& other);

  /// What plays. Assigning another controller starts it afresh at the next call or frame.
  std::shared_ptr<const AnimatorController> controller;
  float speed = 1.0f;      ///< multiplies every state's pace; below 0 counts as 0
  bool fireEvents = true;  ///< whether clip events call methods

  // --- Parameters. A name the controller lacks, or one of another type, logs a warning and the call
  // does nothing (reads give 0 or false). Lookups by name compare without allocating. ---

  /// The parameter `name` of the playing controller, or an invalid id.
  AnimatorParameterId FindParameter(std::string_view name) const;

  /// Sets a Float parameter at once (and stops any damped motion of it).
  void SetFloat(std::string_view name, float value);
  void SetFloat(AnimatorParameterId id, float value);
  /// Moves a Float parameter toward `value` over `deltaTime` seconds with damping time `dampTime`
  /// seconds (see DampFloat: 98 % of a step after three damping times, never past the value). Pass
  /// the frame time: at time scale 0 nothing moves.
  void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
  void SetFloat(AnimatorParameterId id, float value, float dampTime, float deltaTime);
  float GetFloat(std::string_view name) const;
  float GetFloat(AnimatorParameterId id) const;

  void SetBool(std::string_view name, bool value);
  void SetBool(AnimatorParameterId id, bool value);
  bool GetBool(std::string_view name) const;
  bool GetBool(AnimatorParameterId id) const;

  /// Sets a trigger; it stays set until a transition that tests it is taken, or it is reset.
  void SetTrigger(std::string_view name);
  void SetTrigger(AnimatorParameterId id);
  void ResetTrigger(std::string_view name);
  void ResetTrigger(AnimatorParameterId id);
  /// Whether a trigger is set.
  bool GetTrigger(std::string_view name) const;
  bool GetTrigger(AnimatorParameterId id) const;

  // --- Playing state ---

  /// The playing state's name; empty without a controller (or one without states).
  std::string_view CurrentStateName() const;
  /// Whether the playing state is `stateName`.
  bool IsInState(std::string_view stateName) const;
  /// Time in the playing state over its clip's length: 0.5 halfway through the first pass, 1.5
  /// halfway through the second. It keeps counting past 1 for a clip that does not loop.
  float NormalizedTime() const;

 protected:
  void OnTick() override;

 private:
  struct Value {
    float number = 0.0f;    // a Float parameter's value
    float velocity = 0.0f;  // its damped motion, units per second
    bool on = false;        // a Bool's value, or whether a trigger is set
    bool named = true;      // a look-up by its name finds it: no parameter before it has its name
  };
  struct BoundState {
    const AnimationClip* clip = nullptr;
    double length = 1.0;  // seconds; a state without a clip counts as one second
    bool loop = false;
    float speed = 1.0f;
    std::uint32_t firstEvent = 0;  // into eventOrder_
    std::uint32_t eventCount = 0;
    std::uint32_t firstTrack = 0;  // into tracks_
    std::uint32_t trackCount = 0;
    std::uint32_t firstTransition = 0;  // into transitions_
    std::uint32_t transitionCount = 0;
  };
  // The rotation a track posed last, with the Euler angles it was turned from: a track that holds
  // still (a body leaning into its run) turns them into a rotation once, not every frame.
  struct PosedRotation {
    glm::vec3 degrees{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool posed = false;  // nothing is kept before the first pose

    /// engine::math::FromEulerDegrees(eulerDegrees), turned again only when the angles' bits changed.
    const glm::quat& Turn(const glm::vec3& eulerDegrees);
  };
  struct BoundTrack {
    const AnimationTrack* track = nullptr;
    engine::Ref<engine::SceneObject> target;
    // The target as of the runtime's objects version targetsVersion_ (null: destroyed by then). While
    // no object has been freed since, it is still there, and a frame need not reach the target's life
    // token (one more cache line per child) to know it.
    engine::SceneObject* object = nullptr;
    PosedRotation rotation;
  };
  struct BoundCondition {
    int parameter = 0;
    AnimatorConditionMode mode = AnimatorConditionMode::Greater;
    float threshold = 0.0f;
  };
  struct BoundTransition {
    int to = 0;
    std::uint32_t firstCondition = 0;  // into conditions_
    std::uint32_t conditionCount = 0;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    bool canInterrupt = true;
  };

  // Binding (animator.cpp): resolves the controller's names to indices and the tracks' paths to
  // children once, so frames neither search nor allocate.
  bool Bound() const { return controller != nullptr && bound_ == controller; }
  /// Binds `controller` when it is not bound yet; whether a state plays. Asked every frame, so the
  /// answer for a controller bound already is inline.
  bool Bind() { return Bound() && Attached() ? current_ >= 0 : Rebind(); }
  bool Rebind();
  void BindStates();
  void BindTransitions();
  /// The index of parameter `name` of type `type` of `controller`, or -1 after a warning.
  int Resolve(std::string_view name, AnimatorParameterType type) const;
  int Resolve(AnimatorParameterId id, AnimatorParameterType type) const;
  /// The value of parameter `index` (of `controller`): bound, or its default before binding.
  Value Read(int index) const;
  /// The bound value of parameter `index`, binding first; null for -1.
  Value* Write(int index);
  void SetNumber(int index, float value);
  void DampNumber(int index, float value, float dampTime, float deltaTime);
  void SetFlag(int index, bool on);

  // Playback (animator_playback.cpp).
  void Enter(int state);
  /// Fires the events of `state` whose times playback passes going from `from` to `to` (seconds in
  /// the state, counting every pass; `from` itself only with `includeFrom`). False when an event
  /// ended the update: it deactivated the object or changed what plays.
  bool FireEvents(const BoundState& state, double from, double to, bool includeFrom);
  void CallEvent(const AnimationEvent& event, const AnimationClip& clip);
  /// The first transition that may be taken after the playing state went from `from` to `to`
  /// (normalised), or null.
  const BoundTransition* NextTransition(double from, double to, bool includeFrom) const;
  bool ConditionsHold(const BoundTransition& transition) const;
  void ApplyTracks();

  std::shared_ptr<const AnimatorController> bound_;
  std::vector<Value> values_;
  std::vector<BoundState> states_;
  std::vector<std::uint32_t> eventOrder_;  // per state, the indices of its clip's events in time order
  std::vector<BoundTrack> tracks_;
  std::vector<BoundCondition> conditions_;
  // Per state, the transitions a frame in it tries, in the order it tries them: those from any state
  // (but not into it), then its own, each group in list order.
  std::vector<BoundTransition> transitions_;
  std::uint64_t targetsVersion_ = 0;  // 0: the tracks' objects are still to be looked up
  int current_ = -1;
  double time_ = 0.0;             // seconds of clip played in the current state, counting every pass
  bool fresh_ = false;            // the state was just entered: its next advance includes clip time 0
  std::uint64_t entries_ = 0;     // counts state entries, so an update notices an event that changed state
  bool droppedTimeTold_ = false;  // a frame dropped time past kMaxPassesPerFrame and the log was told
};

}  // namespace engine::animation
