/*
 * Tells the content registry how animation data is spelled in files: each record, enum and asset
 * is tied to its C++ members by name, with a number range where one value can be judged alone. The
 * clip's types come first, then the controller's, with records ahead of the assets that hold them.
 * Both assets end in a Check that runs the rules across fields, and the Animator component adds
 * its order, its callable methods and a writer for its live state.
 */
#include "engine/animation/animation_types.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animation_rules.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/animation/event_argument_codec.h"
#include "engine/content/field_writer.h"
#include "engine/content/registry.h"

namespace engine::animation {
namespace {

using engine::content::Between;

// Clips last at most ten minutes and play at most a hundred times their speed: the animator's event
// pass then walks a bounded number of loops in a frame.
constexpr engine::content::NumberRange kClipTime = Between(0, 600);
constexpr engine::content::NumberRange kSpeed = Between(0, 100);

}  // namespace

void RegisterAnimationTypes(engine::content::Registry& registry) {
  using engine::content::ReadContext;

  // The range allows any time a clip could have, not the time this clip has: an event at 5 s in a
  // 2 s clip passes here and is caught by CheckAnimationClip.
  registry.AddRecord<AnimationEvent>("AnimationEvent")
      .Field("time", &AnimationEvent::time, kClipTime)
      .Field("method", &AnimationEvent::method)
      .Field("argument", &AnimationEvent::argument);
  // One range serves both uses of a key, positions in units and rotations in degrees.
  registry.AddRecord<VectorKey>("VectorKey")
      .Field("time", &VectorKey::time, kClipTime)
      .Field("value", &VectorKey::value, Between(-10000, 10000));
  registry.AddRecord<AnimationTrack>("AnimationTrack")
      .Field("path", &AnimationTrack::path)
      .Field("position", &AnimationTrack::position)
      .Field("rotation", &AnimationTrack::rotation);
  // The lower limit keeps loops countable: at a hundredfold speed a 0.1 s frame covers 10 s of
  // clip time, which is 1000 loops of a 0.01 s clip.
  registry.AddAsset<AnimationClip>("AnimationClip")
      .Field("length", &AnimationClip::length, Between(0.01, 600))
      .Field("loop", &AnimationClip::loop)
      .Field("events", &AnimationClip::events)
      .Field("tracks", &AnimationClip::tracks)
      .Check([](const AnimationClip& clip, ReadContext& context) { CheckAnimationClip(clip, context); });

  registry.AddEnum<AnimatorParameterType>("AnimatorParameterType", {{"Float", AnimatorParameterType::Float},
                                                                    {"Bool", AnimatorParameterType::Bool},
                                                                    {"Trigger", AnimatorParameterType::Trigger}});
  registry.AddEnum<AnimatorConditionMode>("AnimatorConditionMode", {{"Greater", AnimatorConditionMode::Greater},
                                                                    {"Less", AnimatorConditionMode::Less},
                                                                    {"True", AnimatorConditionMode::True},
                                                                    {"False", AnimatorConditionMode::False},
                                                                    {"Set", AnimatorConditionMode::Set}});
  // Both defaults are accepted for every type; the Animator copies both into the parameter's
  // value, and the type decides which one its getters read.
  registry.AddRecord<AnimatorParameter>("AnimatorParameter")
      .Field("name", &AnimatorParameter::name)
      .Field("type", &AnimatorParameter::type)
      .Field("defaultFloat", &AnimatorParameter::defaultFloat)
      .Field("defaultBool", &AnimatorParameter::defaultBool);
  registry.AddRecord<AnimatorState>("AnimatorState")
      .Field("name", &AnimatorState::name)
      .Field("clip", &AnimatorState::clip)
      .Field("speed", &AnimatorState::speed, kSpeed);
  registry.AddRecord<AnimatorCondition>("AnimatorCondition")
      .Field("parameter", &AnimatorCondition::parameter)
      .Field("mode", &AnimatorCondition::mode)
      .Field("threshold", &AnimatorCondition::threshold);
  // The states are plain names here. Whether they match a state needs the whole controller, so
  // that is left to its Check.
  registry.AddRecord<AnimatorTransition>("AnimatorTransition")
      .Field("from", &AnimatorTransition::from)
      .Field("to", &AnimatorTransition::to)
      .Field("conditions", &AnimatorTransition::conditions)
      .Field("hasExitTime", &AnimatorTransition::hasExitTime)
      .Field("exitTime", &AnimatorTransition::exitTime, Between(0, 100))
      .Field("canInterrupt", &AnimatorTransition::canInterrupt);
  registry.AddAsset<AnimatorController>("AnimatorController")
      .Field("parameters", &AnimatorController::parameters)
      .Field("states", &AnimatorController::states)
      .Field("defaultState", &AnimatorController::defaultState)
      .Field("transitions", &AnimatorController::transitions)
      .Check([](const AnimatorController& controller, ReadContext& context) {
        CheckAnimatorController(controller, context);
      });

  // SetTrigger and ResetTrigger are overloaded for a name and for an id, so the casts are needed
  // to pick the one taking a name.
  registry.AddComponent<Animator>("Animator")
      .Order(Animator::kExecutionOrder)
      .Field("controller", &Animator::controller)
      .Field("speed", &Animator::speed, kSpeed)
      .Field("fireEvents", &Animator::fireEvents)
      .Method("SetTrigger", static_cast<void (Animator::*)(std::string_view)>(&Animator::SetTrigger))
      .Method("ResetTrigger", static_cast<void (Animator::*)(std::string_view)>(&Animator::ResetTrigger))
      .LiveState([](const Animator& animator, nlohmann::json& out) {
        out["state"] = std::string(animator.CurrentStateName());
        out["normalizedTime"] = engine::content::WriteFloat(animator.NormalizedTime());
        // Starts as an object so that an Animator without a controller still writes {} here and
        // not null.
        nlohmann::json parameters = nlohmann::json::object();
        if (animator.controller)
          for (const AnimatorParameter& p : animator.controller->parameters) {
            // Each getter is chosen by the parameter's type, because one of another type would log
            // a warning and return a default. Reading does not bind: until then the values shown
            // are the controller's defaults.
            if (p.type == AnimatorParameterType::Float)
              parameters[p.name] = engine::content::WriteFloat(animator.GetFloat(p.name));
            else if (p.type == AnimatorParameterType::Bool)
              parameters[p.name] = animator.GetBool(p.name);
            else
              parameters[p.name] = animator.GetTrigger(p.name);
          }
        out["parameters"] = std::move(parameters);
      });
}

}  // namespace engine::animation
