#pragma once
// Test support for the animation module: controllers and clips built in code, and the core tests'
// fixed-clock world with the animation types registered, so an Animator ticks after the probes that
// drive it and its events reach the probes' named methods ("Ping", "Say", "TakeDamage", ...).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animation_types.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/content/registry.h"
#include "engine/core/test_world.h"

namespace animation_test {

using engine::animation::AnimationClip;
using engine::animation::AnimationEvent;
using engine::animation::AnimationTrack;
using engine::animation::Animator;
using engine::animation::AnimatorConditionMode;
using engine::animation::AnimatorController;
using engine::animation::AnimatorParameterType;
using engine::animation::AnimatorTransition;

inline AnimationEvent Event(float time, std::string method, engine::MessageArg argument = {}) {
  AnimationEvent event;
  event.time = time;
  event.method = std::move(method);
  event.argument.value = std::move(argument);
  return event;
}

inline std::shared_ptr<AnimationClip> Clip(float length, bool loop, std::vector<AnimationEvent> events = {},
                                           std::string path = "clip") {
  auto clip = std::make_shared<AnimationClip>();
  clip->path = std::move(path);
  clip->length = length;
  clip->loop = loop;
  clip->events = std::move(events);
  return clip;
}

/// Builds a controller in code: parameters, states and transitions in the order added.
class ControllerBuilder {
 public:
  ControllerBuilder() : controller_(std::make_shared<AnimatorController>()) { controller_->path = "controller"; }

  ControllerBuilder& Float(std::string name, float value = 0.0f) {
    return Parameter(std::move(name), AnimatorParameterType::Float, value, false);
  }
  ControllerBuilder& Bool(std::string name, bool value = false) {
    return Parameter(std::move(name), AnimatorParameterType::Bool, 0.0f, value);
  }
  ControllerBuilder& Trigger(std::string name) {
    return Parameter(std::move(name), AnimatorParameterType::Trigger, 0.0f, false);
  }
  ControllerBuilder& State(std::string name, std::shared_ptr<const AnimationClip> clip, float speed = 1.0f) {
    engine::animation::AnimatorState state;
    state.name = std::move(name);
    state.clip = std::move(clip);
    state.speed = speed;
    controller_->states.push_back(std::move(state));
    return *this;
  }
  /// A transition; adjust it through Last().
  ControllerBuilder& Go(std::string from, std::string to) {
    AnimatorTransition transition;
    transition.from = std::move(from);
    transition.to = std::move(to);
    controller_->transitions.push_back(std::move(transition));
    return *this;
  }
  /// Adds a condition to the last transition.
  ControllerBuilder& When(std::string parameter, AnimatorConditionMode mode, float threshold = 0.0f) {
    engine::animation::AnimatorCondition condition;
    condition.parameter = std::move(parameter);
    condition.mode = mode;
    condition.threshold = threshold;
    Last().conditions.push_back(std::move(condition));
    return *this;
  }
  ControllerBuilder& ExitTime(float normalized) {
    Last().hasExitTime = true;
    Last().exitTime = normalized;
    return *this;
  }
  ControllerBuilder& NoInterrupt() {
    Last().canInterrupt = false;
    return *this;
  }
  AnimatorTransition& Last() { return controller_->transitions.back(); }
  std::shared_ptr<AnimatorController> Build() { return controller_; }

 private:
  ControllerBuilder& Parameter(std::string name, AnimatorParameterType type, float number, bool flag) {
    engine::animation::AnimatorParameter parameter;
    parameter.name = std::move(name);
    parameter.type = type;
    parameter.defaultFloat = number;
    parameter.defaultBool = flag;
    controller_->parameters.push_back(std::move(parameter));
    return *this;
  }

  std::shared_ptr<AnimatorController> controller_;
};

/// The core world (1/60 s frames, probes, captured log) with the animation types registered.
class AnimationWorld : public engine_test::World {
 protected:
  AnimationWorld() { engine::animation::RegisterAnimationTypes(registry); }

  /// A new object `name` with a probe (labelled `name`, per-frame hooks not journalled) and then an
  /// Animator playing `controller`.
  Animator& Animate(std::shared_ptr<const AnimatorController> controller, const std::string& name = "Hero") {
    engine::SceneObject& object = runtime.CreateObject(name);
    AddProbe(object, name).journalFrames = false;
    auto& animator = object.AddComponent<Animator>();
    animator.controller = std::move(controller);
    return animator;
  }
  static engine_test::Probe& ProbeOf(Animator& animator) {
    return *animator.Object().GetComponent<engine_test::Probe>();
  }

  /// Steps frames until `animator` plays `state` or `limit` frames ran; the frames run.
  int StepsUntil(const Animator& animator, std::string_view state, int limit = 600) {
    int frames = 0;
    while (!animator.IsInState(state) && frames < limit) {
      runtime.Step();
      ++frames;
    }
    return frames;
  }

  /// Steps frames while `animator` plays `state` (at most `limit`); the normalised time of the last
  /// frame spent in it.
  float LastTimeIn(const Animator& animator, std::string_view state, int limit = 600) {
    float last = animator.NormalizedTime();
    for (int i = 0; i < limit && animator.IsInState(state); ++i) {
      last = animator.NormalizedTime();
      runtime.Step();
    }
    EXPECT_FALSE(animator.IsInState(state)) << "never left " << state;
    return last;
  }

  engine::content::Registry registry{scenes.types};  // with the probes, in the runtime's table
};

}  // namespace animation_test
