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

#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <new>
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

  Animator();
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
  // The bound controller lives in one block per animator, laid out in the order a frame reads it: the
  // parameter values, then each state's record followed by the transitions a frame in it tries, their
  // conditions and its tracks. A crowd's animators are each reached from cold once a frame, so what
  // one frame reads is kept to a few neighbouring cache lines instead of one allocation per kind.
  struct Value {
    float number = 0.0f;    // a Float parameter's value
    float velocity = 0.0f;  // its damped motion, units per second
    bool on = false;        // a Bool's value, or whether a trigger is set
    bool named = true;      // a look-up by its name finds it: no parameter before it has its name
  };
  struct BoundState {
    const AnimationClip* clip = nullptr;
    double length = 1.0;  // seconds; a state without a clip counts as one second
    float speed = 1.0f;
    bool loop = false;
    std::uint32_t firstEvent = 0;  // into eventOrder_
    std::uint32_t eventCount = 0;
    // Per state, the transitions a frame in it tries, in the order it tries them: those from any
    // state (but not into it), then its own, each group in list order. They, their conditions and
    // the state's tracks follow the record in the block.
    std::uint32_t transitionCount = 0;
    std::uint32_t conditionCount = 0;
    std::uint32_t trackCount = 0;
    std::uint32_t firstTarget = 0;  // into targets_
    // The runtime's objects version the tracks' objects were looked up in (0: not yet). While no
    // object has been freed since, they are still there, and a frame need not reach each target's
    // life token (one more cache line per child) to know it.
    std::uint64_t targetsVersion = 0;
  };
  struct BoundTransition {
    int to = 0;
    std::uint32_t firstCondition = 0;  // into the state's conditions
    std::uint32_t conditionCount = 0;
    float exitTime = 1.0f;
    bool hasExitTime = false;
    bool canInterrupt = true;
  };
  struct BoundCondition {
    int parameter = 0;
    AnimatorConditionMode mode = AnimatorConditionMode::Greater;
    float threshold = 0.0f;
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
    // The target as of the state's targetsVersion (null: destroyed by then); its Ref is in targets_.
    engine::SceneObject* object = nullptr;
    const AnimationTrack* track = nullptr;
    PosedRotation rotation;
  };

  // Binding (animator.cpp): resolves the controller's names to indices and the tracks' paths to
  // children once, so frames neither search nor allocate.
  bool Bound() const { return controller != nullptr && bound_ == controller; }
  /// Binds `controller` when it is not bound yet; whether a state plays. Asked every frame, so the
  /// answer for a controller bound already is inline.
  bool Bind() { return Bound() && Attached() ? playing_ != nullptr : Rebind(); }
  bool Rebind();
  /// Lays the bound controller out in a new block (see BoundState).
  void BindController();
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

  // The block's parts. Each part starts on an 8-byte boundary.
  static constexpr std::size_t Aligned(std::size_t bytes) { return (bytes + 7) & ~std::size_t{7}; }
  static constexpr std::size_t ConditionsAt(std::size_t transitions) {
    return sizeof(BoundState) + Aligned(transitions * sizeof(BoundTransition));
  }
  static constexpr std::size_t TracksAt(std::size_t transitions, std::size_t conditions) {
    return ConditionsAt(transitions) + Aligned(conditions * sizeof(BoundCondition));
  }
  Value* Values() const { return std::launder(reinterpret_cast<Value*>(block_.get())); }
  static const BoundTransition* Transitions(const BoundState& state) {
    return std::launder(
        reinterpret_cast<const BoundTransition*>(reinterpret_cast<const std::byte*>(&state) + sizeof(BoundState)));
  }
  static const BoundCondition* Conditions(const BoundState& state) {
    return std::launder(reinterpret_cast<const BoundCondition*>(reinterpret_cast<const std::byte*>(&state) +
                                                                ConditionsAt(state.transitionCount)));
  }
  static BoundTrack* Tracks(BoundState& state) {
    return std::launder(reinterpret_cast<BoundTrack*>(reinterpret_cast<std::byte*>(&state) +
                                                      TracksAt(state.transitionCount, state.conditionCount)));
  }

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
  void PrefetchForFrame() const override;

  // What a frame reads (the animator's own tick, and a parameter set by the game), next to the
  // authored fields above and in one run of 64 bytes with them: from controller to the pointer of
  // bound_ (whose count block is not read). A crowd's animators are each reached from cold, twice a
  // frame.
  bool fresh_ = false;  // the state was just entered: its next advance includes clip time 0
  // The object's runtime, kept when bound: a frame asks it for the time without reaching the object.
  engine::Runtime* runtime_ = nullptr;
  std::unique_ptr<std::byte[]> block_;
  BoundState* playing_ = nullptr;  // the current state's record in block_; null: no state plays
  double time_ = 0.0;              // seconds of clip played in the current state, counting every pass
  std::shared_ptr<const AnimatorController> bound_;
  // Read when a state is entered, an event fires, a time is dropped or the playing state is asked for.
  int current_ = -1;              // the playing state's index; -1 exactly when playing_ is null
  bool droppedTimeTold_ = false;  // a frame dropped time past kMaxPassesPerFrame and the log was told
  // Counts state entries and bindings, so an update notices an event that changed what plays.
  std::uint64_t entries_ = 0;
  // Read when a state is entered, an event fires or the runtime's objects changed.
  std::vector<std::uint32_t> stateRecords_;                // per state, the byte offset of its record in block_
  std::vector<std::uint32_t> eventOrder_;                  // per state, the indices of its clip's events in time order
  std::vector<engine::Ref<engine::SceneObject>> targets_;  // per state, its tracks' children
};

}  // namespace engine::animation
