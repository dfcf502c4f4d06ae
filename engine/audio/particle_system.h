#pragma once
// ParticleSystem: a burst of particles (blood, sparks) played from a scene object. The headless (null)
// backend draws nothing and records what was played, so the game and its tests can see it.

#include <string>

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {

class ParticleSystem : public Component {
 public:
  /// What to emit, for the renderer: e.g. "blood", "sparks".
  std::string effect;
  glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
  /// Particles per burst and how long they live, seconds.
  int burstCount = 20;
  float lifetime = 0.5f;
  bool playOnAwake = false;

  /// Starts a burst (again, if one is playing).
  void Play();
  void Stop();
  /// True from Play until `lifetime` seconds of game time have passed (or Stop).
  bool IsPlaying() const;
  /// How many bursts Play started.
  int PlayCount() const { return playCount_; }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  int playCount_ = 0;
  double playedAt_ = -1.0;
  bool stopped_ = true;
};

}  // namespace engine
