/*
 * Stores each volume already limited to 0..1, so readers need no range check.
 */
#include "engine/audio/audio_group_volumes.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AudioGroupVolumes::SetVolume(AudioGroup group, float volume) {
  // NaN is tested first because std::clamp's comparisons would let it through.
  volumes_[Index(group)] = std::isnan(volume) ? 1.0f : std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace engine
