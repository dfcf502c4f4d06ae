// The Animator's frame: advance the playing state, fire the events passed, take a transition, pose
// the animated children. Nothing here allocates: names were resolved when the controller was bound.

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/core/prefetch.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_table.h"
#include "engine/math/euler.h"

namespace engine::animation {
namespace {

/// Whether normalised time going from `from` to `to` reaches `point`: for a clip that does not loop,
/// once `to` is at or past it; for a looping one, only when point + k (k = 0, 1, ...) lies in the
/// step, so a looping state offers it once per pass.
bool Reached(double point, bool loop, double from, double to, bool includeFrom) {
  if (to < point) return false;
  if (!loop) return true;
  const double latest = point + std::floor(to - point);
  return includeFrom ? latest >= from : latest > from;
}

}  // namespace

void Animator::OnTick() {
  const float frame = (runtime_ ? *runtime_ : GetRuntime()).GetTime().deltaTime;
  if (!(frame > 0.0f)) return;  // at time scale 0 everything holds where it is
  if (!Bind()) return;
  const BoundState& state = *playing_;
  const double from = time_;
  const bool includeFrom = fresh_;
  const double advance = static_cast<double>(frame) * std::max(0.0f, speed) * state.speed;
  const double longest = kMaxPassesPerFrame * state.length;
  if (advance <= longest) {
    time_ += advance;
  } else {
    time_ += longest;  // also when advance is NaN
    if (!droppedTimeTold_)
      GetLog().Error(
          fmt::format("Animator on '{}': state '{}' would play {} s of a {} s clip in one frame; it plays "
                      "{} passes a frame at most",
                      Object().name, CurrentStateName(), advance, state.length, kMaxPassesPerFrame));
    droppedTimeTold_ = true;
  }
  fresh_ = false;
  if (!FireEvents(state, from, time_, includeFrom)) return;

  if (const BoundTransition* next = NextTransition(from / state.length, time_ / state.length, includeFrom)) {
    const BoundCondition* conditions = Conditions(state) + next->firstCondition;
    Value* values = Values();
    for (std::uint32_t i = 0; i < next->conditionCount; ++i)
      if (conditions[i].mode == AnimatorConditionMode::Set) values[conditions[i].parameter].on = false;
    Enter(next->to);
  }
  ApplyTracks();
}

void Animator::Enter(int state) {
  current_ = state;
  playing_ = std::launder(reinterpret_cast<BoundState*>(block_.get() + stateRecords_[static_cast<std::size_t>(state)]));
  time_ = 0.0;
  fresh_ = true;
  ++entries_;
}

bool Animator::FireEvents(const BoundState& state, double from, double to, bool includeFrom) {
  if (!fireEvents || !state.clip || state.eventCount == 0) return true;
  // Events may replace the controller; this keeps its clips alive until the frame is done with them.
  const std::shared_ptr<const AnimatorController> playing = bound_;
  const AnimationClip& clip = *state.clip;
  const std::uint64_t entries = entries_;
  // Events at the same time as `from` fired in the step that ended there, unless the state starts now.
  auto due = [&](double at) { return at > from || (includeFrom && at == from); };
  auto fire = [&](const AnimationEvent& event) {
    CallEvent(event, clip);
    return entries_ == entries && bound_ == controller && IsActiveAndEnabled();
  };
  const std::uint32_t* order = eventOrder_.data() + state.firstEvent;
  if (!state.loop) {
    const double end = std::min(to, state.length);
    for (std::uint32_t i = 0; i < state.eventCount; ++i) {
      const AnimationEvent& event = clip.events[order[i]];
      if (event.time > end) break;
      if (due(event.time) && !fire(event)) return false;
    }
    return true;
  }
  // Pass by pass, so each event fires once per pass in time order, however many passes a long frame
  // covers. Starting a pass early costs nothing and is safe where from / length rounds up.
  const double length = state.length;
  for (double pass = std::max(0.0, std::floor(from / length) - 1.0); pass * length <= to; pass += 1.0) {
    const double start = pass * length;
    for (std::uint32_t i = 0; i < state.eventCount; ++i) {
      const AnimationEvent& event = clip.events[order[i]];
      const double at = start + event.time;
      if (at > to) break;
      if (due(at) && !fire(event)) return false;
    }
  }
  return true;
}

void Animator::CallEvent(const AnimationEvent& event, const AnimationClip& clip) {
  SceneObject& object = Object();
  bool received = false;
  // A receiver may add components; walk the ones there were by index.
  const auto& components = object.Components();
  for (std::size_t i = 0, n = components.size(); i < n && i < components.size(); ++i) {
    Component& component = *components[i];
    if (!component.Receives(event.method)) continue;
    received = true;
    GetRuntime().CallMethod(component, event.method, event.argument.value);
  }
  if (!received)
    GetLog().Error(
        fmt::format("Animation event {} of {} has no receiver on '{}'", event.method, clip.path, object.name));
}

const Animator::BoundTransition* Animator::NextTransition(double from, double to, bool includeFrom) const {
  const BoundState& state = *playing_;
  const BoundTransition* candidates = Transitions(state);
  for (std::uint32_t i = 0; i < state.transitionCount; ++i) {
    const BoundTransition& transition = candidates[i];
    if (transition.hasExitTime && !Reached(transition.exitTime, state.loop, from, to, includeFrom)) continue;
    if (!transition.canInterrupt && !Reached(1.0, state.loop, from, to, includeFrom)) continue;
    if (ConditionsHold(transition)) return &transition;
  }
  return nullptr;
}

bool Animator::ConditionsHold(const BoundTransition& transition) const {
  const BoundCondition* conditions = Conditions(*playing_) + transition.firstCondition;
  const Value* values = Values();
  for (std::uint32_t i = 0; i < transition.conditionCount; ++i) {
    const BoundCondition& condition = conditions[i];
    const Value& value = values[condition.parameter];
    bool holds = false;
    switch (condition.mode) {
      case AnimatorConditionMode::Greater: holds = value.number > condition.threshold; break;
      case AnimatorConditionMode::Less: holds = value.number < condition.threshold; break;
      case AnimatorConditionMode::True:
      case AnimatorConditionMode::Set: holds = value.on; break;
      case AnimatorConditionMode::False: holds = !value.on; break;
    }
    if (!holds) return false;
  }
  return true;
}

void Animator::ApplyTracks() {
  BoundState& state = *playing_;
  if (state.trackCount == 0) return;
  const double local = state.loop ? std::fmod(time_, state.length) : std::min(time_, state.length);
  const float at = static_cast<float>(local);
  BoundTrack* tracks = Tracks(state);
  if (const std::uint64_t version = runtime_->ObjectsVersion(); version != state.targetsVersion) {
    for (std::uint32_t i = 0; i < state.trackCount; ++i) tracks[i].object = targets_[state.firstTarget + i].Get();
    state.targetsVersion = version;
  }
  // Each child is an allocation of its own, out of the cache in a large level: ask for all of them
  // first, so that their misses overlap instead of coming one after another. Only the lines a pose
  // write touches: the rest of an object would push out lines that are still to be used.
  for (std::uint32_t i = 0; i < state.trackCount; ++i) {
    if (const SceneObject* object = tracks[i].object)
      PrefetchLines<true>(object->PoseSpanBegin(), object->PoseSpanEnd());
  }
  for (std::uint32_t i = 0; i < state.trackCount; ++i) {
    BoundTrack& bound = tracks[i];
    SceneObject* target = bound.object;
    if (!target) continue;  // destroyed since
    const AnimationTrack& track = *bound.track;
    // One write per child, so the services hear of each moved child once per frame.
    const glm::vec3 position =
        track.position.empty() ? target->localPosition.Value() : AnimationTrack::Sample(track.position, at);
    const glm::quat rotation = track.rotation.empty() ? target->localRotation.Value()
                                                      : bound.rotation.Turn(AnimationTrack::Sample(track.rotation, at));
    target->SetLocalPose(position, rotation);
  }
}

const glm::quat& Animator::PosedRotation::Turn(const glm::vec3& eulerDegrees) {
  if (!posed || std::memcmp(&degrees, &eulerDegrees, sizeof degrees) != 0) {
    degrees = eulerDegrees;
    rotation = engine::math::FromEulerDegrees(eulerDegrees);
    posed = true;
  }
  return rotation;
}

}  // namespace engine::animation
