#include "engine/core/clock.h"

#include <gtest/gtest.h>

namespace engine_test {
namespace {

TEST(Clock, HelloFixedStep) {
  // Headless runs and tests use a fixed frame time, so every run is the same.
  engine::FixedStepClock clock(0.02);
  EXPECT_EQ(clock.NextFrameSeconds(), 0.02);
  EXPECT_EQ(clock.NextFrameSeconds(), 0.02);
  clock.SetStep(0.5);
  EXPECT_EQ(clock.NextFrameSeconds(), 0.5);
  EXPECT_DOUBLE_EQ(engine::FixedStepClock().NextFrameSeconds(), 1.0 / 60.0);
}

TEST(Clock, WallClockReadsZeroForTheFirstFrame) {
  engine::WallClock clock;
  EXPECT_EQ(clock.NextFrameSeconds(), 0.0);
  EXPECT_GE(clock.NextFrameSeconds(), 0.0);
}

}  // namespace
}  // namespace engine_test
