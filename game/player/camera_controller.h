#pragma once
// CameraController: the gameplay camera's rig. The touchpad turns it (yaw without limit, pitch within
// ±clampAngle); after all frame ticks it moves toward the follow point on the character.

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace game {

class CameraController : public engine::Component {
 public:
  /// Follow speed, units per second.
  float cameraMoveSpeed = 120.0f;
  engine::Ref<engine::SceneObject> cameraFollowObj;
  /// Pitch limit both ways, degrees.
  float clampAngle = 80.0f;
  /// Degrees per second per unit of summed touchpad input.
  float inputSenstivity = 150.0f;
  engine::Ref<engine::SceneObject> cameraObj;
  engine::Ref<engine::SceneObject> playerObj;
  float cameraDistanceXToPlayer = 0.0f;
  float cameraDistanceYToPlayer = 0.0f;
  float cameraDistanceZToPlayer = 0.0f;
  /// The touchpad's second reads of this frame, and the summed input.
  float mouseX = 0.0f;
  float mouseY = 0.0f;
  float finalInputX = 0.0f;
  float finalInputZ = 0.0f;
  float inputX = 0.0f;
  float inputZ = 0.0f;
  float smoothX = 0.0f;
  float smoothY = 0.0f;

  /// The follow step: toward the follow point at cameraMoveSpeed, snapping on within one step.
  void CameraUpdater();

  /// Current yaw (unbounded) and pitch of the rig, degrees.
  float Yaw() const { return rotY; }
  float Pitch() const { return rotX; }

 protected:
  void OnFirstFrame() override;
  void OnTick() override;
  void OnLateTick() override;

 private:
  glm::vec3 FollowPos{0.0f};
  float rotY = 0.0f;
  float rotX = 0.0f;
};

}  // namespace game
