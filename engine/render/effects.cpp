/*
 * Animates particles and hit flashes from the play counters of particle systems. Update compares
 * each system's counter with the one in watched_ and bursts the systems whose counter changed. It
 * then ages and moves all of particles_ and runs down flashes_, including what was added in the
 * same call. Flash reads what the last Update left.
 */
#include "engine/render/effects.h"

#include <algorithm>
#include <glm/gtc/constants.hpp>

#include "engine/audio/particle_system.h"
#include "engine/core/runtime.h"

namespace engine::render {
namespace {

constexpr float kGravity = 9.81f;
constexpr std::size_t kMaxParticles = 4096;

}  // namespace

// The shifts never turn a nonzero seed into zero, which would stay zero for good. The top 24 bits
// fit a float exactly, so the result is at least 0 and below 1.
float Effects::Random01() {
  // xorshift32: cheap, and independent of the game's random source.
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
}

void Effects::Burst(const ParticleSystem& system) {
  const SceneObject& object = system.Object();
  const glm::vec3 origin = object.Position();
  const int count = std::clamp(system.burstCount, 0, 512);
  // The limit is tested per particle, so a burst can be cut short: with 4090 alive, a count of 20
  // adds 6.
  for (int i = 0; i < count && particles_.size() < kMaxParticles; ++i) {
    const float angle = Random01() * glm::two_pi<float>();
    const float spread = 1.0f + 2.5f * Random01();
    Particle particle;
    particle.position = origin;
    // A ring around the origin: 1 to 3.5 units per second outward, 2 to 5 upward.
    particle.velocity = {std::cos(angle) * spread, 2.0f + 3.0f * Random01(), std::sin(angle) * spread};
    particle.color = system.color;
    particle.lifetime = std::max(system.lifetime, 0.05f) * (0.6f + 0.4f * Random01());
    particle.size = 0.05f + 0.07f * Random01();
    particles_.push_back(particle);
  }
  // The flash belongs to the parent, so a system on a root object gives none. It is added even
  // when the particle limit left no room.
  if (system.effect == "blood" && object.Parent())
    flashes_.push_back({Ref<SceneObject>(object.Parent()), kFlashSeconds});
}

void Effects::Update(const Runtime& runtime, float seconds) {
  // Forget systems that are gone, then find bursts started since the last update.
  std::erase_if(watched_, [](const Watched& w) { return !w.system; });
  for (const Scene* scene : {&runtime.ActiveScene(), &runtime.PersistentScene()})
    for (const auto& object : scene->Objects())
      for (ParticleSystem* system : object->GetComponents<ParticleSystem>()) {
        auto it =
            std::find_if(watched_.begin(), watched_.end(), [&](const Watched& w) { return w.system.Get() == system; });
        if (it == watched_.end()) {
          // A system seen for the first time bursts if it has played since it was made.
          watched_.push_back({Ref<ParticleSystem>(system), 0});
          it = watched_.end() - 1;
        }
        // The count is stored even for an inactive object, so a play made while it was inactive
        // does not burst later when it becomes active.
        if (system->PlayCount() != it->playCount) {
          it->playCount = system->PlayCount();
          if (object->ActiveInHierarchy()) Burst(*system);
        }
      }

  for (Particle& particle : particles_) {
    particle.age += seconds;
    particle.velocity.y -= kGravity * seconds;
    particle.position += particle.velocity * seconds;
    if (particle.position.y < 0.02f) {
      particle.position.y = 0.02f;
      particle.velocity = glm::vec3(0.0f);
    }
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  for (FlashEntry& flash : flashes_) flash.left -= seconds;
  std::erase_if(flashes_, [](const FlashEntry& f) { return f.left <= 0.0f || !f.object; });
}

// Walks from the object up through its parents for each flash and keeps the largest share of time
// left: 0.075 of 0.15 seconds gives 0.5. No match gives 0.
float Effects::Flash(const SceneObject& object) const {
  float strongest = 0.0f;
  for (const FlashEntry& flash : flashes_)
    for (const SceneObject* at = &object; at; at = at->Parent())
      if (flash.object.Get() == at) strongest = std::max(strongest, flash.left / kFlashSeconds);
  return strongest;
}

}  // namespace engine::render
