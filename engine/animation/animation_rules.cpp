/*
 * Checks a loaded clip or controller against the rules that span several values, adding content
 * errors as it goes instead of stopping at the first. Both entry points descend through the lists
 * of the asset while context.At marks the JSON path on the way down, so Report can file a message
 * at the value at fault. CheckAnimationClip hands each track's keys to CheckKeys, and
 * CheckAnimatorController hands each transition's conditions to CheckConditions; both helpers rely
 * on the path their caller has entered. The assets themselves are only read.
 */
#include "engine/animation/animation_rules.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animator_controller.h"
#include "engine/content/read_context.h"

namespace engine::animation {
namespace {

using engine::content::ReadContext;

/// Reports `message` at the current path unless a field already reported a problem there (a value of
/// the wrong type leaves the field at its default, which would break a rule too).
void Report(ReadContext& context, std::string message) {
  // Only an equal path silences the message: an error at an event's time does not hide one at its
  // method. It also means that a second rule broken at the same path is dropped.
  const std::string here = context.Pointer();
  for (const engine::content::ContentError& error : context.Errors())
    if (error.jsonPath == here) return;
  context.Error(std::move(message));
}

/// The index of an item before `index` with the same name as it, or -1.
template <class Items>
int EarlierWithSameName(const Items& items, std::size_t index) {
  // For the names A, B, A, index 2 gives 0 while index 0 gives -1, so a duplicate is reported at
  // the later item and not at the first.
  for (std::size_t i = 0; i < index; ++i)
    if (items[i].name == items[index].name) return static_cast<int>(i);
  return -1;
}

/// `length` is infinite when the clip's own length is wrong: that is reported once, at the length.
void CheckKeys(const std::vector<VectorKey>& keys, const char* member, float length, ReadContext& context) {
  // The values from At are never read. Each is held in a named local because its path segment
  // lasts as long as it does, so an unnamed call would end at once.
  auto inList = context.At(member);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    auto atKey = context.At(i);
    auto atTime = context.At("time");
    const float time = keys[i].time;
    // The branches exclude each other, so a key gets one message at most. The last test is negated
    // so that an equal time fails as well: keys at 0, 0.5 and 0.5 report the third.
    if (time < 0.0f) {
      Report(context, fmt::format("a key at {} s is before the clip's start", time));
    } else if (time > length) {
      Report(context, fmt::format("a key at {} s is past the clip's end ({} s)", time, length));
    } else if (i > 0 && !(time > keys[i - 1].time)) {
      Report(context,
             fmt::format("keys are in time order: this one at {} s follows one at {} s", time, keys[i - 1].time));
    }
  }
}

/// Whether `path` is child names joined by '/', none of them empty.
bool IsChildPath(std::string_view path) {
  if (path.empty()) return false;
  std::size_t start = 0;
  while (true) {
    // "Body/Arm" passes with the parts 0..4 and 5..8. For "Body/" the second part starts at 5, the
    // size of the path, so end equals start and the path is refused, as "/Body" is at its first
    // part.
    std::size_t slash = path.find('/', start);
    std::size_t end = slash == std::string_view::npos ? path.size() : slash;
    if (end == start) return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

const char* ModesFor(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Float: return "Greater or Less";
    case AnimatorParameterType::Bool: return "True or False";
    case AnimatorParameterType::Trigger: return "Set";
  }
  return "?";
}

void CheckConditions(const AnimatorController& controller, const AnimatorTransition& transition, ReadContext& context) {
  auto inList = context.At("conditions");
  // Reported at the list itself, as no single condition is at fault; the loop below then has
  // nothing to visit.
  if (transition.conditions.empty() && !transition.hasExitTime && transition.canInterrupt)
    Report(context, "a transition without an exit time needs a condition, or it is taken every frame");
  for (std::size_t i = 0; i < transition.conditions.size(); ++i) {
    auto atCondition = context.At(i);
    const AnimatorCondition& condition = transition.conditions[i];
    const int parameter = controller.FindParameter(condition.parameter);
    if (parameter < 0) {
      auto atName = context.At("parameter");
      Report(context, fmt::format("no parameter '{}'", condition.parameter));
      // Without a parameter there is no type to test against, and -1 cast to std::size_t would
      // index far outside the list.
      continue;
    }
    const AnimatorParameterType type = controller.parameters[static_cast<std::size_t>(parameter)].type;
    if (!ConditionFits(condition.mode, type)) {
      auto atMode = context.At("mode");
      Report(context, fmt::format("the {} parameter '{}' is tested with {}", ParameterTypeName(type),
                                  condition.parameter, ModesFor(type)));
    }
  }
}

}  // namespace

void CheckAnimationClip(const AnimationClip& clip, ReadContext& context) {
  float length = clip.length;
  // The negated comparison also refuses NaN; positive infinity is left to isfinite.
  if (!(length > 0.0f) || !std::isfinite(length)) {
    auto atLength = context.At("length");
    Report(context, "a clip lasts more than 0 seconds");
    // No finite time exceeds infinity, so a wrong length does not also flag the events.
    length = std::numeric_limits<float>::infinity();
  }
  {
    // The enclosing block ends the "events" segment before "tracks" is entered; otherwise the
    // tracks' errors would be filed below the events.
    auto inList = context.At("events");
    for (std::size_t i = 0; i < clip.events.size(); ++i) {
      auto atEvent = context.At(i);
      const AnimationEvent& event = clip.events[i];
      if (event.time < 0.0f) {
        auto atTime = context.At("time");
        Report(context, fmt::format("an event at {} s is before the clip's start", event.time));
      } else if (event.time > length) {
        auto atTime = context.At("time");
        Report(context, fmt::format("an event at {} s is past the clip's end ({} s)", event.time, length));
      }
      if (event.method.empty()) {
        auto atMethod = context.At("method");
        Report(context, "an event names the method it calls");
      }
    }
  }
  auto inList = context.At("tracks");
  for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
    auto atTrack = context.At(i);
    const AnimationTrack& track = clip.tracks[i];
    if (!IsChildPath(track.path)) {
      auto atPath = context.At("path");
      Report(context, "a track's path names children below the animated object, as \"Body/Arm\"");
    }
    if (track.position.empty() && track.rotation.empty()) Report(context, "a track has position or rotation keys");
    CheckKeys(track.position, "position", length, context);
    CheckKeys(track.rotation, "rotation", length, context);
  }
}

void CheckAnimatorController(const AnimatorController& controller, ReadContext& context) {
  {
    auto inList = context.At("parameters");
    for (std::size_t i = 0; i < controller.parameters.size(); ++i) {
      auto atParameter = context.At(i);
      auto atName = context.At("name");
      if (controller.parameters[i].name.empty()) {
        Report(context, "a parameter has a name");
      } else if (EarlierWithSameName(controller.parameters, i) >= 0) {
        Report(context, fmt::format("the parameter '{}' is declared twice", controller.parameters[i].name));
      }
    }
  }
  {
    auto inList = context.At("states");
    if (controller.states.empty()) Report(context, "a controller has at least one state");
    for (std::size_t i = 0; i < controller.states.size(); ++i) {
      auto atState = context.At(i);
      const AnimatorState& state = controller.states[i];
      {
        auto atName = context.At("name");
        if (state.name.empty()) {
          Report(context, "a state has a name");
        } else if (state.name == kAnyState) {
          Report(context, fmt::format("'{}' stands for any state in transitions and cannot name a state", kAnyState));
        } else if (EarlierWithSameName(controller.states, i) >= 0) {
          Report(context, fmt::format("the state '{}' is declared twice", state.name));
        }
      }
      if (state.speed < 0.0f) {
        auto atSpeed = context.At("speed");
        Report(context, "a state's speed is 0 or more");
      }
    }
  }
  if (!controller.defaultState.empty() && controller.FindState(controller.defaultState) < 0) {
    auto atDefault = context.At("defaultState");
    Report(context, fmt::format("no state '{}'", controller.defaultState));
  }
  auto inList = context.At("transitions");
  for (std::size_t i = 0; i < controller.transitions.size(); ++i) {
    auto atTransition = context.At(i);
    const AnimatorTransition& transition = controller.transitions[i];
    // AnyState is let through without a lookup, since the checks above refuse a state of that
    // name. An empty name takes the same branch as an unknown one and differs only in its message.
    if (transition.from != kAnyState && controller.FindState(transition.from) < 0) {
      auto atFrom = context.At("from");
      Report(context, transition.from.empty() ? fmt::format("a transition names the state it leaves, or {}", kAnyState)
                                              : fmt::format("no state '{}'", transition.from));
    }
    if (controller.FindState(transition.to) < 0) {
      auto atTo = context.At("to");
      Report(context, transition.to.empty() ? std::string("a transition names the state it leads to")
                                            : fmt::format("no state '{}'", transition.to));
    }
    if (transition.exitTime < 0.0f) {
      auto atExit = context.At("exitTime");
      Report(context, "an exit time is 0 or more");
    }
    CheckConditions(controller, transition, context);
  }
}

}  // namespace engine::animation
