#include "engine/core/random.h"

namespace engine {

// The standard distributions differ between library versions; these mappings do not.
double Random::Value() { return static_cast<double>(engine_() >> 11) * (1.0 / 9007199254740992.0); }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(minInclusive + static_cast<std::int64_t>(engine_() % span));
}

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + static_cast<float>(Value()) * (maxInclusive - minInclusive);
}

}  // namespace engine
