/*
 * Derives the playing state from game time instead of counting down: Play stores the start time
 * and IsPlaying compares it with now.
 */
#include "engine/audio/particle_system.h"

namespace engine {

void ParticleSystem::Play() {
  ++playCount_;
  stopped_ = false;
  playedAt_ = Attached() ? GetTime().time : 0.0;
}

void ParticleSystem::Stop() { stopped_ = true; }

bool ParticleSystem::IsPlaying() const {
  // Started at 10.0 with a lifetime of 0.5, it plays until just before 10.5.
  return !stopped_ && Attached() && GetTime().time < playedAt_ + static_cast<double>(lifetime);
}

void ParticleSystem::OnEnabled() {
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisabled() { stopped_ = true; }

}  // namespace engine
