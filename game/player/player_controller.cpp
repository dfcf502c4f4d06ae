#include "game/player/player_controller.h"

#include <cmath>
#include <span>

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/particle_system.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/math/euler.h"
#include "engine/math/motion.h"
#include "engine/math/rotation.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_world.h"
#include "game/flow/level_manager.h"
#include "game/state/game_manager.h"

namespace game {
namespace {

constexpr float kRadiansToDegrees = 57.29578f;
// Below this a stick direction counts as none.
constexpr float kMoveThreshold = 0.1f;
// How far the dash shifts the character per second of frame time.
constexpr float kDashDistancePerSecond = 50.0f;
// The hit line's storage, reserved up front: "Name : " and an enemy's name.
constexpr std::size_t kHitLineRoom = 128;

engine::physics::PhysicsWorld& WorldOf(const engine::Runtime& runtime) {
  auto* world = runtime.Module<engine::physics::PhysicsWorld>();
  if (!world) throw engine::MissingReferenceError("the runtime has no physics world");
  return *world;
}

/// The enemy brain on `object`, called through its registered "GotDamage": the player needs none of
/// the AI's types for it. False when the object carries nothing that takes damage (the hit skips it).
bool DamageEnemy(engine::SceneObject& object, float damage) {
  engine::Component* brain = object.FindReceiver("GotDamage");
  if (!brain) return false;
  object.GetRuntime().CallMethod(*brain, "GotDamage", damage);
  return true;
}

}  // namespace

void PlayerController::OnFirstFrame() {
  engine::Runtime& runtime = GetRuntime();
  const int start = 100 + 15 * GameManager::instance->levelID;
  health = maxHealth = static_cast<float>(start);
  characterController = GetComponent<engine::physics::CharacterController>();
  anim = GetComponent<engine::animation::Animator>();
  levelManager = runtime.FindComponent<LevelManager>();
  normalSpeed = speed;
  cam = runtime.FindWithTag("GameCamera");
  // Room for the hit line of any enemy name a level gives, so that the first hit allocates nothing.
  hitLine_.reserve(kHitLineRoom);
}

void PlayerController::OnTick() {
  const GameManager& manager = *GameManager::instance;
  if (manager.isPause || manager.isDead) return;
  if (manager.levelComplete) {
    anim->SetFloat("Speed", 0.0f);
    return;
  }
  Steer(GetTime().deltaTime);
}

void PlayerController::ReadInput() {
  const auto* input = GetRuntime().Module<engine::input::Input>();
  if (!input) return;
  switch (GameManager::instance->controlsType) {
    case ControlsType::PC_Controls:
      vertical = input->GetAxis("Vertical");
      horizontal = input->GetAxis("Horizontal");
      break;
    case ControlsType::MOBILE:
      vertical = input->GetControlAxis("Joystick0", "Vertical");
      horizontal = input->GetControlAxis("Joystick0", "Horizontal");
      break;
  }
}

void PlayerController::Steer(float deltaTime) {
  engine::SceneObject& self = Object();
  const auto* input = GetRuntime().Module<engine::input::Input>();

  velocity.y += gravity * deltaTime;
  characterController->Move(velocity * deltaTime);

  isGrounded = WorldOf(GetRuntime()).CheckSphere(groundCheck->Position(), groundCheckRadius, groundLayer);
  if (isGrounded && velocity.y < 0.0f) velocity.y = -2.0f;

  ReadInput();
  glm::vec3 direction(horizontal, 0.0f, vertical);
  const float rawLength = glm::length(direction);
  direction = rawLength > 0.00001f ? direction / rawLength : glm::vec3(0.0f);
  const float length = glm::length(direction);

  if (!attacking && length > kMoveThreshold) {
    const float target =
        std::atan2(direction.x, direction.z) * kRadiansToDegrees + engine::math::HeadingOf(cam->Rotation());
    const glm::vec3 moveDirection = engine::math::YawRotation(target) * glm::vec3(0.0f, 0.0f, 1.0f);
    const float current = engine::math::EulerDegrees(self.Rotation()).y;
    const float heading = engine::math::SmoothDampAngle(current, target, turnVelocity, turnSmoothTime, deltaTime);
    self.SetRotation(engine::math::YawRotation(heading));
    characterController->Move(moveDirection * speed * deltaTime);
  }

  const bool attackPressed = input && (input->GetButtonDown("Fire1") || input->GetControlButtonDown("Attack"));
  if (attackPressed) {
    // A press during an attack ends the frame here: no sprint, no "Speed", no dash.
    if (attacking) return;
    anim->SetTrigger("AttackL");
    attacking = true;
  }

  const bool sprinting =
      input && (input->GetButton("Sprint") || (input->GetControlButton("Sprint") && length > kMoveThreshold));
  if (sprinting) {
    GetLog().Info("Sprint now");
    speed = runSpeed;
    anim->SetFloat("Speed", 2.0f, 0.025f, deltaTime);
  } else {
    speed = normalSpeed;
  }

  anim->SetFloat("Speed", length > 0.00001f ? 1.0f : 0.0f, 0.1f, deltaTime);
  if (length < kMoveThreshold) {
    anim->SetFloat("Speed", 0.0f, 0.25f, deltaTime);
    if (anim->GetFloat("Speed") < 0.01f) anim->SetFloat("Speed", 0.0f);
  }

  if (input && input->GetKeyDown(engine::input::Key::Space)) {
    GetLog().Info("Zodo SHould Dash");
    // Straight onto the position, past the character body: the dash does not collide.
    self.SetPosition(self.Position() + self.Forward() * kDashDistancePerSecond * deltaTime);
  }
}

void PlayerController::EnableAttackBox() {
  const std::size_t found = WorldOf(GetRuntime())
                                .OverlapSphere(attackPoint->Position(), attackRadius, enemyLayer,
                                               engine::physics::QueryTriggers::Collide, std::span(hits_));
  for (std::size_t i = 0; i < found; ++i) {
    engine::SceneObject& enemy = hits_[i]->Object();
    hitLine_.assign("Name : ").append(enemy.name);
    GetLog().Info(hitLine_);
    // A collider on the enemy layer without a brain is scenery: it takes no hit and bleeds nothing.
    if (!DamageEnemy(enemy, damagePerHit)) continue;
    bloodParticles->Play();
  }
  attackSound->Play();
}

void PlayerController::DisableAttackBox() { attacking = false; }

void PlayerController::GotDamage(float damage) {
  health -= damage;
  if (health <= 0.0f) {
    GetLog().Info("Game Over");
    PlayerDead();
  }
}

void PlayerController::PlayerDead() {
  deathSound->Play();
  if (GameManager::instance->isDead) return;
  anim->SetTrigger("Dead");
  levelManager->GameOver();
}

}  // namespace game
