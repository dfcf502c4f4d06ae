// Euler degrees in the authoring convention, read back in [0, 360).

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "engine/math/euler.h"

namespace {

// Each pair holds the angles put in and the angles expected back: -90 reads as 270, and two full
// turns of 720 read as 0.
TEST(Euler, DegreesRoundTripIntoZeroTo360) {
  const glm::vec3 cases[][2] = {
      {{0, 0, 0}, {0, 0, 0}},       {{0, 90, 0}, {0, 90, 0}},          {{0, -90, 0}, {0, 270, 0}},
      {{30, 45, 10}, {30, 45, 10}}, {{-20, 200, -5}, {340, 200, 355}}, {{0, 720, 0}, {0, 0, 0}},
      {{10, 0, 350}, {10, 0, 350}},
  };
  for (const auto& [in, out] : cases) {
    const glm::vec3 read = engine::math::EulerDegrees(engine::math::FromEulerDegrees(in));
    for (int i = 0; i < 3; ++i) {
      // Compares round the circle, since 0 may come back as 359.999: the difference of 359.999
      // becomes 360 - 359.999 = 0.001 and passes.
      const float diff = std::fmod(std::abs(read[i] - out[i]), 360.0f);
      EXPECT_LT(std::min(diff, 360.0f - diff), 1e-2f) << "axis " << i << " of " << in.x << "," << in.y << "," << in.z;
    }
  }
}

// A yaw of 90 carries +z to +x. A turn in the opposite sense would give x = -1.
TEST(Euler, YawAloneTurnsForwardToItsHeading) {
  const glm::vec3 forward = engine::math::FromEulerDegrees({0, 90, 0}) * glm::vec3(0, 0, 1);
  EXPECT_NEAR(forward.x, 1.0f, 1e-5f);
  EXPECT_NEAR(forward.z, 0.0f, 1e-5f);
}

TEST(Euler, RotationIsExactlyTheProductOfItsThreeTurns) {
  // Zero turns are taken as the identity without trigonometry; the result must not differ by a bit,
  // also for a turn of -0, whose quaternion carries signed zeros.
  auto about = [](float deg, const glm::vec3& axis) { return glm::angleAxis(glm::radians(deg), axis); };
  const glm::vec3 cases[] = {{0, 0, 0},     {35, 0, 0},    {-35, 0, 0},   {0, 90, 0},   {0, 0, -12.5f},
                             {-0.0f, 0, 0}, {0, -0.0f, 0}, {8, -0.0f, 0}, {30, 45, 10}, {-20, 200, -5}};
  for (const glm::vec3& in : cases) {
    // The product applies the turn about z first, then x, then y. Another order would give a
    // different rotation for the cases with several turns.
    const glm::quat expected = about(in.y, {0, 1, 0}) * about(in.x, {1, 0, 0}) * about(in.z, {0, 0, 1});
    const glm::quat actual = engine::math::FromEulerDegrees(in);
    // Compares bits because == takes 0 and -0 as equal.
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(std::bit_cast<std::uint32_t>(actual[i]), std::bit_cast<std::uint32_t>(expected[i]))
          << "component " << i << " of " << in.x << "," << in.y << "," << in.z;
  }
}

TEST(Euler, WrapDegrees) {
  EXPECT_FLOAT_EQ(engine::math::WrapDegrees360(-90.0f), 270.0f);
  EXPECT_FLOAT_EQ(engine::math::WrapDegrees360(360.0f), 0.0f);
  // Adding 360 to so small a negative number rounds to exactly 360 in a float, which is outside
  // the range. The result has to be 0.
  EXPECT_FLOAT_EQ(engine::math::WrapDegrees360(-1e-9f), 0.0f);
}

}  // namespace
