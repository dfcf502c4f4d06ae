#pragma once
// Effects: what the window animates on its own from scene state, so the game never waits for it:
// particle bursts (a ParticleSystem's Play starts one) and the hit flash (a "blood" burst flashes the
// meshes of the object it plays on, the one that was hit). Purely visual: it uses its own random
// source, never the game's, so windowed and headless runs of the same inputs stay alike.

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/ref.h"

namespace engine {
class ParticleSystem;
class Runtime;
class SceneObject;
}  // namespace engine

namespace engine::render {

struct Particle {
  glm::vec3 position{0.0f};
  glm::vec3 velocity{0.0f};
  glm::vec4 color{1.0f};
  float age = 0.0f;
  float lifetime = 0.5f;
  float size = 0.08f;
};

class Effects {
 public:
  /// Seconds a hit flash lasts.
  static constexpr float kFlashSeconds = 0.15f;

  /// Starts the bursts played since the last update and moves the live particles by `seconds`.
  void Update(const Runtime& runtime, float seconds);
  const std::vector<Particle>& Particles() const { return particles_; }
  /// How strongly `object`'s meshes flash now, 0..1: the flash of the nearest flashing object at or
  /// above it.
  float Flash(const SceneObject& object) const;

 private:
  struct Watched {
    Ref<ParticleSystem> system;
    int playCount = 0;
  };
  struct FlashEntry {
    Ref<SceneObject> object;
    float left = 0.0f;
  };

  void Burst(const ParticleSystem& system);
  float Random01();

  std::vector<Watched> watched_;
  std::vector<Particle> particles_;
  std::vector<FlashEntry> flashes_;
  std::uint32_t seed_ = 0x9E3779B9u;
};

}  // namespace engine::render
