#pragma once
// PlayerController: the character the player steers. Each frame it falls, tests for ground, turns
// toward the stick relative to the camera's heading and walks or sprints with its character body,
// starts attacks and drives the animation's "Speed". Its attack animation calls EnableAttackBox (the
// hit) and DisableAttackBox; enemies' attack volumes send it "GotDamage".

#include <array>
#include <glm/glm.hpp>
#include <string>

#include "engine/core/component.h"
#include "engine/core/layer_mask.h"

namespace engine {
class AudioSource;
class ParticleSystem;
namespace animation {
class Animator;
}
namespace physics {
class CharacterController;
class Collider;
}  // namespace physics
}  // namespace engine

namespace game {

class LevelManager;

class PlayerController : public engine::Component {
 public:
  /// Units per second of the move step: the authored walking speed, then runSpeed or normalSpeed.
  float speed = 0.0f;
  /// The gameplay camera; its heading steers movement.
  engine::Ref<engine::SceneObject> cam;
  engine::Ref<engine::SceneObject> groundCheck;
  float groundCheckRadius = 0.0f;
  engine::LayerMask groundLayer;
  bool isGrounded = false;
  engine::Ref<engine::SceneObject> attackPoint;
  float attackRadius = 0.0f;
  engine::LayerMask enemyLayer;
  /// Health taken from each enemy collider the attack finds.
  float damagePerHit = 0.0f;
  /// From the start of an attack until DisableAttackBox.
  bool attacking = false;
  float runSpeed = 0.0f;
  float normalSpeed = 0.0f;
  /// Units per second squared.
  float gravity = -9.81f;
  float health = 0.0f;
  float maxHealth = 0.0f;
  engine::Ref<LevelManager> levelManager;
  engine::Ref<engine::AudioSource> deathSound;
  engine::Ref<engine::AudioSource> attackSound;
  engine::Ref<engine::ParticleSystem> bloodParticles;

  /// The hit of an attack: damages every enemy collider in the attack sphere.
  void EnableAttackBox();
  /// The end of an attack.
  void DisableAttackBox();
  void GotDamage(float damage);
  void PlayerDead();

 protected:
  void OnFirstFrame() override;
  void OnTick() override;

 private:
  /// The move step of a frame (steps 3 to 12); returns early where an attack press ends the frame.
  void Steer(float deltaTime);
  void ReadInput();

  engine::Ref<engine::physics::CharacterController> characterController;
  float turnVelocity = 0.0f;
  float turnSmoothTime = 0.1f;
  engine::Ref<engine::animation::Animator> anim;
  glm::vec3 velocity{0.0f};
  float vertical = 0.0f;
  float horizontal = 0.0f;
  // The attack's overlap results; sized once so a hit allocates nothing.
  std::array<engine::physics::Collider*, 64> hits_{};
  std::string hitLine_;  // the line logged per enemy hit, built in its own storage: hits come every few frames
};

}  // namespace game
