#pragma once
// The rules of animation content that single fields cannot state: names that must match, times
// within a clip, keys in order. The content loader runs them as the assets' whole-value checks, so
// each problem is reported with the file and the JSON path of the value at fault.

namespace engine::content {
class ReadContext;
}

namespace engine::animation {

class AnimationClip;
class AnimatorController;

/// A length above 0; events and keys within [0, length]; keys of a track in time order; events
/// naming a method; tracks naming a child path and having keys.
void CheckAnimationClip(const AnimationClip& clip, engine::content::ReadContext& context);

/// Parameters and states named once each (no state named AnyState); at least one state; speeds and
/// exit times of 0 or more; the default state and every transition's states naming states; every
/// condition naming a parameter and testing it as its type allows; no transition taken every frame.
void CheckAnimatorController(const AnimatorController& controller, engine::content::ReadContext& context);

}  // namespace engine::animation
