// Headings and rotations: y up, heading 0 along +z and 90 along +x.

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include "engine/math/euler.h"
#include "engine/math/rotation.h"

namespace {

using namespace engine::math;

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(Rotation, HeadingOfADirection) {
  // Height plays no part: (1, 5, 1) heads 45 degrees. A direction straight up has no heading and
  // gives 0. Directions to the left come out negative.
  const std::pair<glm::vec3, float> cases[] = {{{0, 0, 1}, 0.0f},    {{1, 0, 0}, 90.0f}, {{0, 0, -1}, 180.0f},
                                               {{-1, 0, 0}, -90.0f}, {{1, 5, 1}, 45.0f}, {{0, 3, 0}, 0.0f}};
  for (const auto& [direction, heading] : cases) EXPECT_NEAR(HeadingOf(direction), heading, 1e-4f);
}

TEST(Rotation, YawAndPitchTurnForwardAsTheGameExpects) {
  ExpectNear(YawRotation(90.0f) * glm::vec3(0, 0, 1), {1, 0, 0});
  // Read from a rotation, the heading lies in 0 to 360, so -30 comes back as 330, whereas the
  // heading of a direction may be negative.
  EXPECT_NEAR(HeadingOf(YawRotation(-30.0f)), 330.0f, 1e-3f);
  // A positive pitch looks down: 30 degrees gives y = -0.5, and the yaw of 60 shares the remaining
  // 0.866 between x (0.75) and z (0.433).
  const float p = glm::radians(30.0f), y = glm::radians(60.0f);
  ExpectNear(PitchYawRotation(30.0f, 60.0f) * glm::vec3(0, 0, 1),
             {std::sin(y) * std::cos(p), -std::sin(p), std::cos(y) * std::cos(p)});
}

TEST(Rotation, LookRotationPointsForwardAndKeepsUpUp) {
  const glm::vec3 forward = glm::normalize(glm::vec3(1, -1, 2));
  const glm::quat look = LookRotation(forward);
  ExpectNear(look * glm::vec3(0, 0, 1), forward);
  EXPECT_NEAR((look * glm::vec3(1, 0, 0)).y, 0.0f, 1e-5f);  // no roll
  EXPECT_GT((look * glm::vec3(0, 1, 0)).y, 0.0f);
  // A zero direction gives no turn. Straight up is parallel to the up axis, so no sideways axis
  // follows from the two, yet forward must still point up.
  ExpectNear(LookRotation({0, 0, 0}) * glm::vec3(0, 0, 1), {0, 0, 1});
  ExpectNear(LookRotation({0, 1, 0}) * glm::vec3(0, 0, 1), {0, 1, 0});
}

TEST(Rotation, BlendTakesTheShorterArcAndStaysUnit) {
  const glm::quat a = YawRotation(10.0f);
  const glm::quat b = -YawRotation(50.0f);  // the same rotation as +YawRotation(50) on the far side
  const glm::quat half = BlendRotations(a, b, 0.5f);
  EXPECT_NEAR(glm::length(half), 1.0f, 1e-5f);
  // Halfway between 10 and 50 is 30; the tolerance leaves room for a blend that does not turn at
  // an even rate. The fraction of 2 below is held at 1 and ends on 50.
  EXPECT_NEAR(HeadingOf(half), 30.0f, 0.5f);
  EXPECT_NEAR(HeadingOf(BlendRotations(a, b, 2.0f)), 50.0f, 1e-3f);
}

// A tiny negative angle is not wrapped: -0.004 stays, while -0.01 becomes 359.99. The limit lies
// somewhere between the two.
TEST(Rotation, EulerLeavesAHairBelowZeroAsItIs) {
  EXPECT_NEAR(EulerDegrees(YawRotation(-0.004f)).y, -0.004f, 1e-4f);
  EXPECT_NEAR(EulerDegrees(YawRotation(-0.01f)).y, 359.99f, 1e-3f);
  EXPECT_NEAR(EulerDegrees(PitchYawRotation(-10.0f, 0.0f)).x, 350.0f, 1e-3f);
}

}  // namespace
