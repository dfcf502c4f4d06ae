// The Animator's parameters and how it binds a controller; the frame update is in
// animator_playback.cpp.

#include "engine/animation/animator.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/damped_float.h"
#include "engine/core/log.h"
#include "engine/core/prefetch.h"
#include "engine/core/scene_object.h"

namespace engine::animation {
namespace {

/// The object `path` ("Body/Arm") names below `root`, or null.
SceneObject* FindPath(SceneObject& root, std::string_view path) {
  if (path.empty()) return nullptr;
  SceneObject* at = &root;
  // "Body/Arm" looks up Body, drops five characters and looks up Arm, where substr with npos takes
  // all that is left. A missing child makes `at` null, which ends the loop and returns null
  // instead of the last object found.
  while (at) {
    const std::size_t slash = path.find('/');
    at = at->FindChild(path.substr(0, slash));
    if (slash == std::string_view::npos) return at;
    path.remove_prefix(slash + 1);
  }
  return nullptr;
}

}  // namespace

// The byte count reaches from the object's start to just past bound_, so a field that a frame
// reads has to be declared no later than bound_ to be included.
Animator::Animator() {
  // A frame reads the authored fields and the run after them, to bound_ (see the header).
  ReadInFrames(static_cast<std::size_t>(reinterpret_cast<const char*>(&bound_ + 1) -
                                        reinterpret_cast<const char*>(this)));
  AskAheadOfFrames();
}

void Animator::PrefetchForFrame() const {
  // The bound block a tick reads: the parameter values at its start and the playing state's record.
  if (block_) __builtin_prefetch(block_.get());
  // The state's first transition lies directly behind its record in the block, so the range covers
  // both.
  if (playing_) {
    const auto* state = reinterpret_cast<const char*>(playing_);
    engine::PrefetchLines(state, state + sizeof(BoundState) + sizeof(BoundTransition));
  }
}

// Copies just the authored fields. The bound data points at children of the other Animator's
// object, so a copy has to bind for itself.
Animator::Animator(const Animator& other)
    : Component(other), controller(other.controller), speed(other.speed), fireEvents(other.fireEvents) {}

// --- Binding ---

bool Animator::Rebind() {
  if (!controller || !Attached()) return false;
  if (bound_ != controller) {
    // Recorded before the work below, so a controller with faults is bound and logged about once,
    // not on each call.
    bound_ = controller;
    runtime_ = &GetRuntime();
    ++entries_;
    current_ = -1;
    // Cleared first, as playing_ points into the block that BindController is about to replace.
    playing_ = nullptr;
    BindController();
    const int start = controller->DefaultStateIndex();
    if (start >= 0) {
      Enter(start);
    } else if (!controller->states.empty()) {
      GetLog().Error(fmt::format("Animator on '{}': {} has no state '{}' to start in", Object().name, controller->path,
                                 controller->defaultState));
    }
  }
  return current_ >= 0;
}

// Turns the controller into one packed block: the parameter values, then for each state its
// record, transitions, conditions and tracks. The parts are first collected in vectors, because
// their sizes are known only once faulty transitions and tracks have been left out. The old block
// is freed on the way, so pointers into it do not outlive this call.
void Animator::BindController() {
  // Every part of the block starts on an 8-byte boundary and needs no more.
  static_assert(sizeof(BoundState) % 8 == 0 && alignof(BoundState) <= 8);
  static_assert(sizeof(BoundTrack) % 8 == 0 && alignof(BoundTrack) <= 8);
  static_assert(alignof(Value) <= 8 && alignof(BoundTransition) <= 8 && alignof(BoundCondition) <= 8);
  const AnimatorController& c = *controller;
  std::vector<Value> values;
  for (const AnimatorParameter& p : c.parameters) {
    // values.size() is the index this parameter is about to get. If two share a name, the lookup
    // gives one index for both, so only that one is named.
    const bool named = c.FindParameter(p.name) == static_cast<int>(values.size());
    values.push_back({p.defaultFloat, 0.0f, p.defaultBool, named});
  }

  // Each state's record and tracks.
  struct Planned {
    BoundState state;
    std::vector<BoundTransition> transitions;
    std::vector<BoundCondition> conditions;
    std::vector<BoundTrack> tracks;
  };
  std::vector<Planned> planned;
  eventOrder_.clear();
  targets_.clear();
  for (const AnimatorState& state : c.states) {
    // Added before anything can skip the state, so planned[i] stays the plan of states[i]. A state
    // without a usable clip keeps its record and transitions but gets no events or tracks.
    Planned& plan = planned.emplace_back();
    BoundState& bound = plan.state;
    bound.speed = std::max(0.0f, state.speed);
    // Targets and tracks are appended together below, so track k of this state belongs to
    // targets_[firstTarget + k]; a track whose child is missing enters neither list.
    bound.firstTarget = static_cast<std::uint32_t>(targets_.size());
    const AnimationClip* clip = state.clip.get();
    if (clip && !(clip->length > 0.0f)) {
      GetLog().Error(fmt::format("Animator on '{}': the clip {} of state '{}' lasts no time and plays nothing",
                                 Object().name, clip->path, state.name));
      clip = nullptr;
    }
    if (!clip) continue;
    bound.clip = clip;
    bound.length = clip->length;
    bound.loop = clip->loop;
    bound.firstEvent = static_cast<std::uint32_t>(eventOrder_.size());
    for (std::size_t i = 0; i < clip->events.size(); ++i) {
      // Insertion keeps events of equal time in list order and needs no scratch memory.
      std::uint32_t index = static_cast<std::uint32_t>(i);
      // Events at 0.5, 0.2 and 0.5 s end up in the order 1, 0, 2. This state's entries are the
      // last in eventOrder_, so end() closes its range, and begin is taken anew each time because
      // an insertion can move the storage.
      auto begin = eventOrder_.begin() + bound.firstEvent;
      auto at = std::upper_bound(begin, eventOrder_.end(), index, [&](std::uint32_t a, std::uint32_t b) {
        return clip->events[a].time < clip->events[b].time;
      });
      eventOrder_.insert(at, index);
    }
    bound.eventCount = static_cast<std::uint32_t>(clip->events.size());
    for (const AnimationTrack& track : clip->tracks) {
      SceneObject* target = FindPath(Object(), track.path);
      if (!target) {
        GetLog().Error(fmt::format("Animator on '{}': the clip {} animates '{}', which is not a child of it",
                                   Object().name, clip->path, track.path));
        continue;
      }
      targets_.emplace_back(target);
      plan.tracks.push_back({target, &track, {}});
    }
  }

  // Every transition that can be taken, with its source state (-1: any state) and conditions: those
  // from any state first, as they are tried first, then the rest, each in list order.
  struct Takeable {
    int from = -1;
    BoundTransition transition;
    std::vector<BoundCondition> conditions;
  };
  std::vector<Takeable> takeable;
  for (bool fromAny : {true, false}) {
    for (const AnimatorTransition& t : c.transitions) {
      if ((t.from == kAnyState) != fromAny) continue;
      Takeable next;
      next.from = fromAny ? -1 : c.FindState(t.from);
      BoundTransition& bound = next.transition;
      bound.to = c.FindState(t.to);
      bound.hasExitTime = t.hasExitTime;
      bound.exitTime = t.exitTime;
      bound.canInterrupt = t.canInterrupt;
      // Any fault drops the whole transition, not just the faulty condition: with one condition
      // fewer it would be taken more easily than the controller says. Later faults overwrite
      // earlier ones, so the log names the last.
      std::string problem;
      if (!fromAny && next.from < 0) problem = fmt::format("no state '{}'", t.from);
      if (bound.to < 0) problem = fmt::format("no state '{}'", t.to);
      for (const AnimatorCondition& condition : t.conditions) {
        const int parameter = c.FindParameter(condition.parameter);
        if (parameter < 0) {
          problem = fmt::format("no parameter '{}'", condition.parameter);
        } else if (!ConditionFits(condition.mode, c.parameters[static_cast<std::size_t>(parameter)].type)) {
          problem = fmt::format("a condition that does not fit the {} parameter '{}'",
                                ParameterTypeName(c.parameters[static_cast<std::size_t>(parameter)].type),
                                condition.parameter);
        } else {
          next.conditions.push_back({parameter, condition.mode, condition.threshold});
        }
      }
      if (!problem.empty()) {
        GetLog().Error(fmt::format("Animator on '{}': the transition {} -> {} of {} names {}, so it is never taken",
                                   Object().name, t.from, t.to, c.path, problem));
        continue;
      }
      // Read before the move, which takes the conditions out of next.
      bound.conditionCount = static_cast<std::uint32_t>(next.conditions.size());
      takeable.push_back(std::move(next));
    }
  }
  // Each state's own list, so a frame looks only at what it may take. A transition from any state is
  // never taken into the state that plays.
  for (std::size_t s = 0; s < planned.size(); ++s) {
    const int state = static_cast<int>(s);
    Planned& plan = planned[s];
    for (const Takeable& t : takeable) {
      // With states 0 to 2, a transition from any state to 2 goes to the lists of 0 and 1, while
      // one from 1 to 2 goes to the list of 1 alone.
      if (t.from >= 0 ? t.from != state : t.transition.to == state) continue;
      BoundTransition bound = t.transition;
      // Counts from the start of this state's own conditions: two transitions with 2 and 1
      // conditions get 0 and 2. The conditions are copied for each state, so a record does not
      // refer to another one.
      bound.firstCondition = static_cast<std::uint32_t>(plan.conditions.size());
      plan.transitions.push_back(bound);
      plan.conditions.insert(plan.conditions.end(), t.conditions.begin(), t.conditions.end());
    }
    plan.state.transitionCount = static_cast<std::uint32_t>(plan.transitions.size());
    plan.state.conditionCount = static_cast<std::uint32_t>(plan.conditions.size());
    plan.state.trackCount = static_cast<std::uint32_t>(plan.tracks.size());
  }

  // The block: the values, then each state's record with its parts.
  std::size_t size = Aligned(values.size() * sizeof(Value));
  stateRecords_.clear();
  for (const Planned& plan : planned) {
    stateRecords_.push_back(static_cast<std::uint32_t>(size));
    size += TracksAt(plan.transitions.size(), plan.conditions.size()) + plan.tracks.size() * sizeof(BoundTrack);
  }
  block_ = std::make_unique<std::byte[]>(std::max<std::size_t>(size, 1));
  std::byte* block = block_.get();
  auto place = [](std::byte* at, const auto& items) {
    using Item = typename std::decay_t<decltype(items)>::value_type;
    for (const Item& item : items) {
      // The block is released as plain bytes and no destructor runs for an item, so the types
      // placed here must not own anything.
      new (at) Item(item);
      at += sizeof(Item);
    }
  };
  place(block, values);
  for (std::size_t s = 0; s < planned.size(); ++s) {
    const Planned& plan = planned[s];
    std::byte* record = block + stateRecords_[s];
    new (record) BoundState(plan.state);
    place(record + sizeof(BoundState), plan.transitions);
    place(record + ConditionsAt(plan.transitions.size()), plan.conditions);
    place(record + TracksAt(plan.transitions.size(), plan.conditions.size()), plan.tracks);
  }
}

// --- Parameters ---

AnimatorParameterId Animator::FindParameter(std::string_view name) const {
  // The id carries the controller it was looked up in, which lets Resolve refuse it after a change
  // of controller. An unknown name gives an empty id without a warning.
  if (!controller) return {};
  const int index = controller->FindParameter(name);
  return index < 0 ? AnimatorParameterId{} : AnimatorParameterId{controller.get(), index};
}

int Animator::Resolve(std::string_view name, AnimatorParameterType type) const {
  const int index = controller ? controller->FindParameter(name) : -1;
  if (index >= 0 && controller->parameters[static_cast<std::size_t>(index)].type == type) return index;
  // The callers pass -1 on: Read turns it into an empty value and Write into null, so a set with a
  // wrong name does nothing. A detached Animator gets there without a warning.
  if (!Attached()) return -1;
  if (!controller) {
    GetLog().Warning(
        fmt::format("Animator on '{}' has no controller, so it has no parameter '{}'", Object().name, name));
  } else if (index < 0) {
    GetLog().Warning(fmt::format("Animator on '{}': {} has no parameter '{}'", Object().name, controller->path, name));
  } else {
    GetLog().Warning(fmt::format("Animator on '{}': the parameter '{}' is a {}, not a {}", Object().name, name,
                                 ParameterTypeName(controller->parameters[static_cast<std::size_t>(index)].type),
                                 ParameterTypeName(type)));
  }
  return -1;
}

int Animator::Resolve(AnimatorParameterId id, AnimatorParameterType type) const {
  const bool belongs = controller && id.controller == controller.get() && id.index >= 0 &&
                       static_cast<std::size_t>(id.index) < controller->parameters.size();
  if (!belongs) {
    if (Attached())
      GetLog().Warning(
          fmt::format("Animator on '{}': a parameter id that does not belong to what it plays", Object().name));
    return -1;
  }
  const auto index = static_cast<std::size_t>(id.index);
  const AnimatorParameter& parameter = controller->parameters[index];
  // The parameter its name finds, of the type asked for: the id is its index (the call of every
  // frame). Otherwise the id's name gives the same answer, and the same warning when the type is wrong.
  if (Bound() && Values()[index].named && parameter.type == type) return id.index;
  return Resolve(parameter.name, type);
}

Animator::Value Animator::Read(int index) const {
  if (index < 0) return {};
  // A read does not bind; before that it answers from the controller's defaults.
  if (Bound()) return Values()[index];
  const AnimatorParameter& p = controller->parameters[static_cast<std::size_t>(index)];
  return {p.defaultFloat, 0.0f, p.defaultBool, true};
}

Animator::Value* Animator::Write(int index) {
  if (index < 0) return nullptr;
  // Binds at once, so a value set before the first frame lands in the block and is not lost. If
  // binding fails, null makes the setters drop the value.
  Bind();
  return Bound() ? &Values()[index] : nullptr;
}

// Clears the velocity that DampNumber hands to DampFloat, so a damped set after this one does not
// continue an older movement.
void Animator::SetNumber(int index, float value) {
  if (Value* v = Write(index)) {
    v->number = value;
    v->velocity = 0.0f;
  }
}

void Animator::DampNumber(int index, float value, float dampTime, float deltaTime) {
  if (Value* v = Write(index)) v->number = DampFloat(v->number, value, v->velocity, dampTime, deltaTime);
}

// Serves bools and triggers alike; the type check in Resolve keeps SetBool from changing a
// trigger.
void Animator::SetFlag(int index, bool on) {
  if (Value* v = Write(index)) v->on = on;
}

void Animator::SetFloat(std::string_view name, float value) {
  SetNumber(Resolve(name, AnimatorParameterType::Float), value);
}
void Animator::SetFloat(AnimatorParameterId id, float value) {
  SetNumber(Resolve(id, AnimatorParameterType::Float), value);
}
void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
  DampNumber(Resolve(name, AnimatorParameterType::Float), value, dampTime, deltaTime);
}
void Animator::SetFloat(AnimatorParameterId id, float value, float dampTime, float deltaTime) {
  DampNumber(Resolve(id, AnimatorParameterType::Float), value, dampTime, deltaTime);
}
float Animator::GetFloat(std::string_view name) const {
  return Read(Resolve(name, AnimatorParameterType::Float)).number;
}
float Animator::GetFloat(AnimatorParameterId id) const {
  return Read(Resolve(id, AnimatorParameterType::Float)).number;
}

void Animator::SetBool(std::string_view name, bool value) {
  SetFlag(Resolve(name, AnimatorParameterType::Bool), value);
}
void Animator::SetBool(AnimatorParameterId id, bool value) { SetFlag(Resolve(id, AnimatorParameterType::Bool), value); }
bool Animator::GetBool(std::string_view name) const { return Read(Resolve(name, AnimatorParameterType::Bool)).on; }
bool Animator::GetBool(AnimatorParameterId id) const { return Read(Resolve(id, AnimatorParameterType::Bool)).on; }

void Animator::SetTrigger(std::string_view name) { SetFlag(Resolve(name, AnimatorParameterType::Trigger), true); }
void Animator::SetTrigger(AnimatorParameterId id) { SetFlag(Resolve(id, AnimatorParameterType::Trigger), true); }
void Animator::ResetTrigger(std::string_view name) { SetFlag(Resolve(name, AnimatorParameterType::Trigger), false); }
void Animator::ResetTrigger(AnimatorParameterId id) { SetFlag(Resolve(id, AnimatorParameterType::Trigger), false); }
bool Animator::GetTrigger(std::string_view name) const {
  return Read(Resolve(name, AnimatorParameterType::Trigger)).on;
}
bool Animator::GetTrigger(AnimatorParameterId id) const { return Read(Resolve(id, AnimatorParameterType::Trigger)).on; }

// --- Playing state ---

std::string_view Animator::CurrentStateName() const {
  if (!controller) return {};
  // Before binding this names the state the controller would start in. The view points into the
  // controller's own data.
  const int state = Bound() ? current_ : controller->DefaultStateIndex();
  return state < 0 ? std::string_view() : std::string_view(controller->states[static_cast<std::size_t>(state)].name);
}

bool Animator::IsInState(std::string_view stateName) const {
  // The lookup rules out names that are no state. Without it an empty name would equal the empty
  // view returned when nothing plays, and give true.
  return controller && controller->FindState(stateName) >= 0 && CurrentStateName() == stateName;
}

float Animator::NormalizedTime() const {
  // Bound() comes first, as current_ and playing_ may still belong to a controller that has since
  // been replaced. 0.5 s into a clip of 2 s gives 0.25.
  if (!Bound() || current_ < 0) return 0.0f;
  return static_cast<float>(time_ / playing_->length);
}

}  // namespace engine::animation
