// The damping of float parameters: a critically damped spring that closes a step in about three
// damping times, never swings past the target and gives the same result however the time is cut up.

#include "engine/animation/damped_float.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::animation::DampFloat;

constexpr float kFrame = 1.0f / 60.0f;

struct Step {
  float from;
  float to;
  float dampTime;
};

/// Runs `frames` frames of `kFrame` from rest; the value after each frame goes to `each`.
template <class F>
float RunFrames(const Step& step, int frames, F&& each) {
  float value = step.from;
  float velocity = 0.0f;
  for (int i = 0; i < frames; ++i) {
    value = DampFloat(value, step.to, velocity, step.dampTime, kFrame);
    each(value);
  }
  return value;
}

/// Fraction of the step from `from` to `to` that `value` has covered.
float Covered(const Step& step, float value) { return (value - step.from) / (step.to - step.from); }

// The damping times the player and the enemies use, up and down.
const Step kSteps[] = {
    {0.0f, 1.0f, 0.1f}, {1.0f, 0.0f, 0.1f}, {0.0f, 2.0f, 0.025f}, {1.0f, 0.0f, 0.25f}, {-3.0f, 5.0f, 0.5f}};

TEST(DampedFloat, ClosesMostOfAStepWithinThreeDampingTimesAndNeverPassesIt) {
  for (const Step& step : kSteps) {
    SCOPED_TRACE(testing::Message() << step.from << " -> " << step.to << " over " << step.dampTime << " s");
    // The whole frames that fit in three damping times.
    const int frames = static_cast<int>(std::floor(3.0f * step.dampTime / kFrame + 1e-4f));
    float previous = 0.0f;
    const float afterThree = RunFrames(step, frames, [&](float value) {
      const float covered = Covered(step, value);
      EXPECT_GE(covered, previous) << "moves back";
      EXPECT_LE(covered, 1.0f) << "passes the target";
      previous = covered;
    });
    EXPECT_GT(Covered(step, afterThree), 0.95f);
    EXPECT_LT(Covered(step, afterThree), 1.0f) << "a spring, not a jump";
    // Gradual: about 59 % after one damping time.
    float velocity = 0.0f;
    const float afterOne = DampFloat(step.from, step.to, velocity, step.dampTime, step.dampTime);
    EXPECT_GT(Covered(step, afterOne), 0.5f);
    EXPECT_LT(Covered(step, afterOne), 0.7f);
  }
}

TEST(DampedFloat, OneLongStepLandsWhereManyShortStepsDo) {
  for (const Step& step : kSteps) {
    SCOPED_TRACE(testing::Message() << step.from << " -> " << step.to << " over " << step.dampTime << " s");
    const float shortSteps = RunFrames(step, 18, [](float) {});
    float velocity = 0.0f;
    const float oneStep = DampFloat(step.from, step.to, velocity, step.dampTime, 18 * kFrame);
    EXPECT_NEAR(oneStep, shortSteps, 1e-4f * std::abs(step.to - step.from));
  }
}

TEST(DampedFloat, ArrivingWithSpeedStopsAtTheTarget) {
  float velocity = 50.0f;  // far more than closes the gap of 0.1 in one frame
  const float value = DampFloat(0.9f, 1.0f, velocity, 0.1f, kFrame);
  EXPECT_FLOAT_EQ(value, 1.0f);
  EXPECT_FLOAT_EQ(velocity, 0.0f);
}

TEST(DampedFloat, NoTimeChangesNothing) {
  for (float deltaTime : {0.0f, -kFrame}) {
    float velocity = 3.0f;
    EXPECT_FLOAT_EQ(DampFloat(0.25f, 1.0f, velocity, 0.1f, deltaTime), 0.25f);
    EXPECT_FLOAT_EQ(velocity, 3.0f);
  }
}

TEST(DampedFloat, ZeroDampTimeArrivesAtOnce) {
  float velocity = 0.0f;
  EXPECT_NEAR(DampFloat(0.0f, 1.0f, velocity, 0.0f, kFrame), 1.0f, 1e-6f);
}

}  // namespace
