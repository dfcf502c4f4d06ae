// Sampling a track's keys: linear between keys, held before the first and after the last.

#include "engine/animation/animation_clip.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/test_world.h"

namespace {

using engine::animation::AnimationTrack;
using engine::animation::VectorKey;

VectorKey Key(float time, glm::vec3 value) {
  VectorKey key;
  key.time = time;
  key.value = value;
  return key;
}

TEST(AnimationClip, SamplesInterpolateBetweenKeysAndHoldOutside) {
  // The spans are 0.4 s each, so 0.3 s is a quarter of the way into the first: a quarter of (4,
  // -2, 8) gives (1, -0.5, 2). Likewise 0.7 s is a quarter into the second: (4, -2, 8) plus a
  // quarter of (0, 4, -8) gives (4, -1, 6).
  const std::vector<VectorKey> keys = {Key(0.2f, {0, 0, 0}), Key(0.6f, {4, -2, 8}), Key(1.0f, {4, 2, 0})};
  struct Case {
    float time;
    glm::vec3 value;
  };
  const Case cases[] = {
      {-1.0f, {0, 0, 0}}, {0.0f, {0, 0, 0}},  {0.2f, {0, 0, 0}}, {0.3f, {1, -0.5f, 2}},
      {0.6f, {4, -2, 8}}, {0.7f, {4, -1, 6}}, {1.0f, {4, 2, 0}}, {1.5f, {4, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.time << " s");
    engine_test::ExpectNear(AnimationTrack::Sample(keys, c.time), c.value);
  }
}

TEST(AnimationClip, OneKeyHoldsEverywhereAndNoKeysReadZero) {
  const std::vector<VectorKey> one = {Key(0.5f, {1, 2, 3})};
  for (float time : {0.0f, 0.5f, 2.0f}) engine_test::ExpectNear(AnimationTrack::Sample(one, time), {1, 2, 3});
  // With no key to hold, the sample is the zero vector, whatever the time.
  engine_test::ExpectNear(AnimationTrack::Sample({}, 0.5f), {0, 0, 0});
}

}  // namespace
