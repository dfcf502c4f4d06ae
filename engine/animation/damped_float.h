#pragma once
// The damping an Animator applies when a float parameter is moved toward a value over time.

namespace engine::animation {

/// Moves `current` toward `target` over `deltaTime` seconds as a critically damped spring with
/// damping time `dampTime` seconds, and returns the new value. `velocity` (units per second) is the
/// spring's motion, kept by the caller between calls (start it at 0).
///
/// With c = current − target, v = velocity, ω = 2 / dampTime and t = deltaTime the step is exact:
///   value(t) = target + (c + (v + ω c) t) e^(−ω t),   v(t) = (v − ω (v + ω c) t) e^(−ω t),
/// so one long step lands where many short ones do. From rest a step closes 59 % of the gap after one
/// damping time, 91 % after two and 98 % after three, and the value never passes the target.
/// A dampTime below 0.0001 s counts as 0.0001 s; a deltaTime of 0 or less changes nothing.
float DampFloat(float current, float target, float& velocity, float dampTime, float deltaTime);

}  // namespace engine::animation
