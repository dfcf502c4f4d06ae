/*
 * Describes the player and its two camera components to the registry, each as one chain of calls
 * that binds a string to a member pointer. Numeric fields that are authored mostly carry a range,
 * while per-frame input values and flags go without one. The strings are separate from the C++
 * names, so renaming a member changes nothing for content, but changing a string breaks whatever
 * uses it.
 */
#include "game/player/player_types.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/particle_system.h"
#include "engine/content/registry.h"
#include "game/flow/level_manager.h"
#include "game/player/camera_collision.h"
#include "game/player/camera_controller.h"
#include "game/player/player_controller.h"

namespace game {
namespace {

using engine::content::Between;

// A character runs at tens of metres a second at most; the character body sweeps by speed times the frame.
constexpr engine::content::NumberRange kCharacterSpeed = Between(0, 50);
// Shared by health and damage; starting at 0 matters because GotDamage subtracts its argument, so
// a negative amount would heal.
constexpr engine::content::NumberRange kAmount = Between(0, 1e6);
constexpr engine::content::NumberRange kCameraOffset = Between(-100, 100);

}  // namespace

void RegisterPlayerTypes(engine::content::Registry& registry) {
  using PC = PlayerController;
  // Some of these fields are overwritten on the first frame: normalSpeed takes the authored speed,
  // and health and maxHealth become 100 + 15 * levelID, so 145 at level 3. The attack animation
  // and enemy volumes reach the methods through these strings.
  registry.AddComponent<PC>("PlayerController")
      .Field("speed", &PC::speed, kCharacterSpeed)
      .Field("cam", &PC::cam)
      .Field("groundCheck", &PC::groundCheck)
      .Field("groundCheckRadius", &PC::groundCheckRadius, Between(0, 10))
      .Field("groundLayer", &PC::groundLayer)
      .Field("isGrounded", &PC::isGrounded)
      .Field("attackPoint", &PC::attackPoint)
      .Field("attackRadius", &PC::attackRadius, Between(0, 20))
      .Field("enemyLayer", &PC::enemyLayer)
      .Field("damagePerHit", &PC::damagePerHit, kAmount)
      .Field("attacking", &PC::attacking)
      .Field("runSpeed", &PC::runSpeed, kCharacterSpeed)
      .Field("normalSpeed", &PC::normalSpeed, kCharacterSpeed)
      .Field("gravity", &PC::gravity, Between(-100, 0))
      .Field("health", &PC::health, kAmount)
      .Field("maxHealth", &PC::maxHealth, kAmount)
      .Field("levelManager", &PC::levelManager)
      .Field("deathSound", &PC::deathSound)
      .Field("attackSound", &PC::attackSound)
      .Field("bloodParticles", &PC::bloodParticles)
      .Method("EnableAttackBox", &PC::EnableAttackBox)
      .Method("DisableAttackBox", &PC::DisableAttackBox)
      .Method("GotDamage", &PC::GotDamage)
      .Method("PlayerDead", &PC::PlayerDead);
  using CC = CameraController;
  // The clampAngle range starts at 0 because the tick clamps pitch between -clampAngle and
  // clampAngle, and a negative value would swap the bounds.
  registry.AddComponent<CC>("CameraController")
      .Field("cameraMoveSpeed", &CC::cameraMoveSpeed, Between(0, 1000))
      .Field("cameraFollowObj", &CC::cameraFollowObj)
      .Field("clampAngle", &CC::clampAngle, Between(0, 90))
      .Field("inputSenstivity", &CC::inputSenstivity, Between(0, 10000))
      .Field("cameraObj", &CC::cameraObj)
      .Field("playerObj", &CC::playerObj)
      .Field("cameraDistanceXToPlayer", &CC::cameraDistanceXToPlayer, kCameraOffset)
      .Field("cameraDistanceYToPlayer", &CC::cameraDistanceYToPlayer, kCameraOffset)
      .Field("cameraDistanceZToPlayer", &CC::cameraDistanceZToPlayer, kCameraOffset)
      .Field("mouseX", &CC::mouseX)
      .Field("mouseY", &CC::mouseY)
      .Field("finalInputX", &CC::finalInputX)
      .Field("finalInputZ", &CC::finalInputZ)
      .Field("inputX", &CC::inputX)
      .Field("inputZ", &CC::inputZ)
      .Field("smoothX", &CC::smoothX)
      .Field("smoothY", &CC::smoothY)
      .Method("CameraUpdater", &CC::CameraUpdater)
      .LiveState([](const CC& c, nlohmann::json& out) {
        // The angles are private and not fields, so they are read through accessors. Yaw is never
        // wrapped: two full turns and 5 degrees from 0 read 725.
        out["rotY"] = c.Yaw();
        out["rotX"] = c.Pitch();
      });
  // An authored distance does not last, since creation and every completed tick overwrite it.
  registry.AddComponent<CameraCollision>("CameraCollision")
      .Field("minDistance", &CameraCollision::minDistance, Between(0, 100))
      .Field("maxDistance", &CameraCollision::maxDistance, Between(0, 100))
      .Field("smooth", &CameraCollision::smooth, Between(0, 1000))
      .Field("dollyDirAdjusted", &CameraCollision::dollyDirAdjusted)
      .Field("distance", &CameraCollision::distance, Between(0, 100));
}

}  // namespace game
