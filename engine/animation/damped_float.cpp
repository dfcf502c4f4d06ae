#include "engine/animation/damped_float.h"

#include <algorithm>
#include <cmath>

namespace engine::animation {

float DampFloat(float current, float target, float& velocity, float dampTime, float deltaTime) {
  if (!(deltaTime > 0.0f)) return current;
  const float omega = 2.0f / std::max(0.0001f, dampTime);
  const float decay = std::exp(-omega * deltaTime);
  const float offset = current - target;
  const float drift = (velocity + omega * offset) * deltaTime;
  velocity = (velocity - omega * drift) * decay;
  float result = target + (offset + drift) * decay;
  // A spring that arrives with speed to spare would swing past the target; a parameter that drives a
  // blend or a transition threshold must not, so it stops there.
  if ((target - current > 0.0f) == (result > target)) {
    result = target;
    velocity = 0.0f;
  }
  return result;
}

}  // namespace engine::animation
