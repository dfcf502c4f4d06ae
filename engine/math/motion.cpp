/*
 * Steps headings, vectors and points toward a target. The functions are independent and keep no
 * state of their own; the caller stores the velocity that SmoothDampAngle updates and passes it
 * back on the next call.
 */
#include "engine/math/motion.h"

#include <algorithm>
#include <cmath>

namespace engine::math {

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime) {
  float delta = std::fmod(target - current, 360.0f);
  if (delta < 0.0f) delta += 360.0f;
  // From 350 to 10 the remainder is -340, then 20, so near becomes 370 and the turn is 20 degrees
  // up. The result is not wrapped back below 360.
  if (delta > 180.0f) delta -= 360.0f;
  const float near = current + delta;

  const float time = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / time;
  const float x = omega * deltaTime;
  // A rational approximation of exp(-x): for x of 0 or more the denominator is at least 1, so long
  // frames damp the motion instead of blowing it up.
  const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - near;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * k;
  float result = near + (change + temp) * k;
  if ((near - current > 0.0f) == (result > near)) {
    result = near;
    velocity = 0.0f;
  }
  return result;
}

glm::vec3 SlerpVector(const glm::vec3& from, const glm::vec3& to, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  const float fromLength = glm::length(from);
  const float toLength = glm::length(to);
  const float length = fromLength + (toLength - fromLength) * t;
  // A vector this short has no usable direction, so the points are blended in a straight line and
  // the divisions below are skipped.
  if (fromLength < 1e-6f || toLength < 1e-6f) return from + (to - from) * t;
  const glm::vec3 a = from / fromLength;
  const glm::vec3 b = to / toLength;
  const float cosAngle = std::clamp(glm::dot(a, b), -1.0f, 1.0f);
  const float angle = std::acos(cosAngle);
  if (angle < 1e-5f) return a * length;
  glm::vec3 axis = glm::cross(a, b);
  if (glm::length(axis) < 1e-6f) {
    // Opposite directions: every arc is as short; turn about an axis square to `a`.
    axis = glm::cross(a, std::abs(a.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0));
  }
  axis = glm::normalize(axis);
  const float turn = angle * t;
  // Rodrigues' rotation of `a` about `axis` (square to it) by `turn`.
  const glm::vec3 direction = a * std::cos(turn) + glm::cross(axis, a) * std::sin(turn);
  return direction * length;
}

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxStep) {
  const glm::vec3 d = target - current;
  const float squared = glm::dot(d, d);
  // Testing for zero first keeps coinciding points from dividing by zero, even when maxStep is
  // negative.
  if (squared == 0.0f || (maxStep >= 0.0f && squared <= maxStep * maxStep)) return target;
  return current + d / std::sqrt(squared) * maxStep;
}

}  // namespace engine::math
