#include "engine/math/euler.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace engine::math {

glm::quat FromEulerDegrees(const glm::vec3& degrees) {
  // Most authored rotations turn about one axis (a swinging arm, a heading): a turn of exactly +0 is
  // the identity angleAxis would work out from sin 0 and cos 0, without asking for them.
  auto about = [](float deg, const glm::vec3& axis) {
    return std::bit_cast<std::uint32_t>(deg) == 0u ? glm::quat(1.0f, 0.0f, 0.0f, 0.0f)
                                                   : glm::angleAxis(glm::radians(deg), axis);
  };
  return about(degrees.y, {0.0f, 1.0f, 0.0f}) * about(degrees.x, {1.0f, 0.0f, 0.0f}) *
         about(degrees.z, {0.0f, 0.0f, 1.0f});
}

float WrapDegrees360(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0.0f) wrapped += 360.0f;
  // fmod of a tiny negative number plus 360 rounds to 360 itself.
  return wrapped >= 360.0f ? 0.0f : wrapped;
}

namespace {

// Angles a hair below 0 (down to -0.0001 rad, about -0.0057°) are left as they are rather than turned
// into a hair below 360; a hair below 360 reads as that small negative angle.
constexpr float kNegativeFlip = -0.0001f * 57.29578f;
constexpr float kPositiveFlip = 360.0f + kNegativeFlip;

float MakePositive(float degrees) {
  if (degrees < kNegativeFlip) return degrees + 360.0f;
  if (degrees > kPositiveFlip) return degrees - 360.0f;
  return degrees;
}

}  // namespace

glm::vec3 EulerDegrees(const glm::quat& rotation) {
  // R = Ry(yaw) * Rx(pitch) * Rz(roll); glm matrices are column-major, so R(row, col) = m[col][row].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
  auto r = [&](int row, int col) { return m[col][row]; };
  const float sinPitch = std::clamp(-r(1, 2), -1.0f, 1.0f);
  float pitch = std::asin(sinPitch);
  float yaw = 0.0f;
  float roll = 0.0f;
  if (std::abs(sinPitch) < 0.9999f) {
    yaw = std::atan2(r(0, 2), r(2, 2));
    roll = std::atan2(r(1, 0), r(1, 1));
  } else {
    yaw = std::atan2(-r(2, 0), r(0, 0));
  }
  return {MakePositive(glm::degrees(pitch)), MakePositive(glm::degrees(yaw)), MakePositive(glm::degrees(roll))};
}

}  // namespace engine::math
