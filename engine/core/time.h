#pragma once
// Frame timing as components read it.

#include <cstdint>

namespace engine {

/// Timing of the current frame. Seconds throughout.
struct Time {
  /// Multiplies game time; 0 stops it (frame time reads 0, physics steps stop, game-time waits stall).
  float timeScale = 1.0f;
  /// Scaled duration of the previous frame; 0 while timeScale is 0. During physics steps it is the fixed step.
  float deltaTime = 0.0f;
  /// Duration of the previous frame regardless of timeScale.
  float unscaledDeltaTime = 0.0f;
  /// Game time of one physics step.
  float fixedDeltaTime = 0.02f;
  /// Longest frame that counts as such; longer frames are clamped (keeps physics from spiralling).
  float maximumDeltaTime = 1.0f / 3.0f;
  /// Game time since start-up (scaled) and real time since start-up (unscaled).
  double time = 0.0;
  double unscaledTime = 0.0;
  /// Number of frames begun since start-up; the first frame is 1.
  std::int64_t frameCount = 0;
  /// True while physics steps run.
  bool inPhysicsStep = false;
};

}  // namespace engine
