#pragma once
// Where frame durations come from: a fixed step for tests and headless runs, the wall clock for the window.

#include <chrono>

namespace engine {

/// The shortest and longest frame a run may be given (`--dt`, a script's `dt`, a window's measured
/// frame): a frame of no time never lets time-based waits end.
inline constexpr double kMinFrameSeconds = 1e-4;
inline constexpr double kMaxFrameSeconds = 1.0;

class Clock {
 public:
  virtual ~Clock() = default;
  /// Real seconds that passed since the previous frame (the value for the frame that is starting).
  virtual double NextFrameSeconds() = 0;
};

/// Every frame lasts exactly `seconds`: deterministic runs.
class FixedStepClock : public Clock {
 public:
  explicit FixedStepClock(double seconds = 1.0 / 60.0) : seconds_(seconds) {}
  double NextFrameSeconds() override { return seconds_; }
  void SetStep(double seconds) { seconds_ = seconds; }

 private:
  double seconds_;
};

/// Measures real time between frames; the first frame reads 0.
class WallClock : public Clock {
 public:
  double NextFrameSeconds() override;

 private:
  bool started_ = false;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace engine
