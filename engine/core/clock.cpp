#include "engine/core/clock.h"

namespace engine {

double WallClock::NextFrameSeconds() {
  auto now = std::chrono::steady_clock::now();
  // There is no earlier reading to subtract on the first call, so it just sets the starting point.
  if (!started_) {
    started_ = true;
    last_ = now;
    return 0.0;
  }
  double seconds = std::chrono::duration<double>(now - last_).count();
  last_ = now;
  return seconds;
}

}  // namespace engine
