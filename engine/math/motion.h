#pragma once
// Smoothing and stepping of values the game moves every frame.

#include <glm/glm.hpp>

namespace engine::math {

/// Moves the heading `current` toward `target` (degrees) like a critically damped spring with smoothing
/// time `smoothTime` seconds (at least 0.0001), no speed limit, over `deltaTime` seconds. The target is
/// first brought within half a turn of `current`, so the turn takes the short way round; `velocity`
/// (degrees per second) carries the spring's state between calls. Never overshoots: a result past the
/// target is the target, with the velocity zeroed.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime);

/// Spherical interpolation of two points seen as vectors from the origin: the direction turns along the
/// shorter arc by the fraction `t` of the angle between them and the length changes linearly by `t`;
/// `t` is clamped to [0, 1].
glm::vec3 SlerpVector(const glm::vec3& from, const glm::vec3& to, float t);

/// `current` moved toward `target` by at most `maxStep`: the target itself once it is within the step
/// (or when they coincide), otherwise `maxStep` along the line to it.
glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxStep);

}  // namespace engine::math
