#include "engine/animation/animation_clip.h"

#include <algorithm>

namespace engine::animation {

glm::vec3 AnimationTrack::Sample(const std::vector<VectorKey>& keys, float time) {
  if (keys.empty()) return glm::vec3(0.0f);
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The first key after `time`; the one before it exists because time is past the first key.
  auto next =
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const VectorKey& key) { return t < key.time; });
  const VectorKey& before = *(next - 1);
  const float span = next->time - before.time;
  const float weight = span > 0.0f ? (time - before.time) / span : 1.0f;
  return before.value + (next->value - before.value) * weight;
}

}  // namespace engine::animation
