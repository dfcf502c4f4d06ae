// Smoothing and stepping: the heading spring, the spherical point interpolation and move-towards.

#include <gtest/gtest.h>

#include "engine/math/motion.h"

namespace {

using namespace engine::math;

// From 350 to 20 the short way is 30 degrees up, and the heading is not wrapped, so it settles at
// 380. The velocity carries over from frame to frame; 120 frames are 2 seconds, twenty times the
// smoothing time.
TEST(Motion, SmoothDampAngleSettlesWithoutOvershootTheShortWayRound) {
  float velocity = 0.0f;
  float heading = 350.0f;
  float previous = heading;
  for (int frame = 0; frame < 120; ++frame) {
    heading = SmoothDampAngle(heading, 20.0f, velocity, 0.1f, 1.0f / 60.0f);
    EXPECT_GE(heading, previous - 1e-4f);  // turns up through 360, never back
    EXPECT_LE(heading, 380.0f + 1e-4f);    // never past the target
    previous = heading;
  }
  EXPECT_NEAR(heading, 380.0f, 1e-3f);
}

// Halfway, the length is the mean of 2 and 4, and the direction lies at 45 degrees, so x equals z.
// Fractions outside 0 to 1 are held at the ends.
TEST(Motion, SlerpTurnsAlongTheShorterArcAndScalesLinearly) {
  const glm::vec3 a(2, 0, 0), b(0, 0, 4);
  const glm::vec3 mid = SlerpVector(a, b, 0.5f);
  EXPECT_NEAR(glm::length(mid), 3.0f, 1e-4f);
  EXPECT_NEAR(mid.x, mid.z, 1e-4f);
  const glm::vec3 end = SlerpVector(a, b, 5.0f);
  EXPECT_NEAR(glm::distance(end, b), 0.0f, 1e-4f);
  const glm::vec3 start = SlerpVector(a, b, -1.0f);
  EXPECT_NEAR(glm::distance(start, a), 0.0f, 1e-4f);
}

TEST(Motion, MoveTowardsStepsOrArrives) {
  EXPECT_EQ(MoveTowards({0, 0, 0}, {10, 0, 0}, 2.0f), glm::vec3(2, 0, 0));
  EXPECT_EQ(MoveTowards({0, 0, 0}, {1, 0, 0}, 2.0f), glm::vec3(1, 0, 0));
  // No distance is left here, so the step must not divide by it.
  EXPECT_EQ(MoveTowards({1, 1, 1}, {1, 1, 1}, 0.0f), glm::vec3(1, 1, 1));
  // A negative step moves away from the target.
  EXPECT_EQ(MoveTowards({0, 0, 0}, {3, 0, 0}, -1.0f), glm::vec3(-1, 0, 0));
}

}  // namespace
