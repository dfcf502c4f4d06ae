#include "game/player/player_types.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/particle_system.h"
#include "engine/content/registry.h"
#include "game/flow/level_manager.h"
#include "game/player/camera_collision.h"
#include "game/player/camera_controller.h"
#include "game/player/player_controller.h"

namespace game {

void RegisterPlayerTypes(engine::content::Registry& registry) {
  using PC = PlayerController;
  registry.AddComponent<PC>("PlayerController")
      .Field("speed", &PC::speed)
      .Field("cam", &PC::cam)
      .Field("groundCheck", &PC::groundCheck)
      .Field("groundCheckRadius", &PC::groundCheckRadius)
      .Field("groundLayer", &PC::groundLayer)
      .Field("isGrounded", &PC::isGrounded)
      .Field("attackPoint", &PC::attackPoint)
      .Field("attackRadius", &PC::attackRadius)
      .Field("enemyLayer", &PC::enemyLayer)
      .Field("damagePerHit", &PC::damagePerHit)
      .Field("attacking", &PC::attacking)
      .Field("runSpeed", &PC::runSpeed)
      .Field("normalSpeed", &PC::normalSpeed)
      .Field("gravity", &PC::gravity)
      .Field("health", &PC::health)
      .Field("maxHealth", &PC::maxHealth)
      .Field("levelManager", &PC::levelManager)
      .Field("deathSound", &PC::deathSound)
      .Field("attackSound", &PC::attackSound)
      .Field("bloodParticles", &PC::bloodParticles)
      .Method("EnableAttackBox", &PC::EnableAttackBox)
      .Method("DisableAttackBox", &PC::DisableAttackBox)
      .Method("GotDamage", &PC::GotDamage)
      .Method("PlayerDead", &PC::PlayerDead);
  using CC = CameraController;
  registry.AddComponent<CC>("CameraController")
      .Field("cameraMoveSpeed", &CC::cameraMoveSpeed)
      .Field("cameraFollowObj", &CC::cameraFollowObj)
      .Field("clampAngle", &CC::clampAngle)
      .Field("inputSenstivity", &CC::inputSenstivity)
      .Field("cameraObj", &CC::cameraObj)
      .Field("playerObj", &CC::playerObj)
      .Field("cameraDistanceXToPlayer", &CC::cameraDistanceXToPlayer)
      .Field("cameraDistanceYToPlayer", &CC::cameraDistanceYToPlayer)
      .Field("cameraDistanceZToPlayer", &CC::cameraDistanceZToPlayer)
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
        out["rotY"] = c.Yaw();
        out["rotX"] = c.Pitch();
      });
  registry.AddComponent<CameraCollision>("CameraCollision")
      .Field("minDistance", &CameraCollision::minDistance)
      .Field("maxDistance", &CameraCollision::maxDistance)
      .Field("smooth", &CameraCollision::smooth)
      .Field("dollyDirAdjusted", &CameraCollision::dollyDirAdjusted)
      .Field("distance", &CameraCollision::distance);
}

}  // namespace game
