/*
 * Keeps playback as a flag and counters: enabling may start it through Play, while disabling
 * clears the flag and keeps the counts.
 */
#include "engine/audio/audio_source.h"

namespace engine {

void AudioSource::Play() {
  playing_ = true;
  ++playCount_;
}

void AudioSource::Stop() { playing_ = false; }

void AudioSource::PlayOneShot(const std::string& oneShot) {
  if (oneShot.empty()) return;
  ++oneShotCount_;
  lastOneShot_ = oneShot;
}

void AudioSource::OnEnabled() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisabled() { playing_ = false; }

}  // namespace engine
