#include "engine/math/rotation.h"

#include <algorithm>
#include <cmath>

#include "engine/math/euler.h"

namespace engine::math {
namespace {

constexpr float kTiny = 1e-5f;

}  // namespace

float HeadingOf(const glm::vec3& direction) {
  if (std::abs(direction.x) < kTiny && std::abs(direction.z) < kTiny) return 0.0f;
  return glm::degrees(std::atan2(direction.x, direction.z));
}

float HeadingOf(const glm::quat& rotation) { return EulerDegrees(rotation).y; }

glm::quat YawRotation(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f)); }

glm::quat PitchYawRotation(float pitchDegrees, float yawDegrees) {
  return YawRotation(yawDegrees) * glm::angleAxis(glm::radians(pitchDegrees), glm::vec3(1.0f, 0.0f, 0.0f));
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
  const float length = glm::length(forward);
  if (length < kTiny) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  const glm::vec3 f = forward / length;
  glm::vec3 right = glm::cross(up, f);
  if (glm::length(right) < kTiny) {
    // Looking straight along `up`: any heading would do; keep 0 by taking +x as right.
    right = glm::vec3(1.0f, 0.0f, 0.0f);
  }
  right = glm::normalize(right);
  const glm::vec3 trueUp = glm::cross(f, right);
  return glm::normalize(glm::quat_cast(glm::mat3(right, trueUp, f)));
}

glm::quat BlendRotations(const glm::quat& from, const glm::quat& to, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // q and -q are the same rotation: blend toward the one on the shorter arc.
  const glm::quat target = glm::dot(from, to) < 0.0f ? -to : to;
  const glm::quat blended = from * (1.0f - t) + target * t;
  const float length = glm::length(blended);
  return length < kTiny ? to : blended / length;
}

}  // namespace engine::math
