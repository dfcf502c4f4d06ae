/*
 * Adds touchpad input to yaw and pitch in the tick, then moves the rig in the late tick, so it
 * follows the position the target reached during this frame's ticks. The first frame seeds both
 * angles from the local rotation and looks up the follow object by tag, replacing any authored
 * reference.
 */
#include "game/player/camera_controller.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/math/euler.h"
#include "engine/math/motion.h"
#include "engine/math/rotation.h"

namespace game {

void CameraController::OnFirstFrame() {
  const glm::vec3 angles = engine::math::EulerDegrees(Object().localRotation);
  rotY = angles.y;
  rotX = angles.x;
  cameraFollowObj = GetRuntime().FindWithTag("CameraFollow");
}

void CameraController::OnTick() {
  const float deltaTime = GetTime().deltaTime;
  float hFirst = 0.0f, vFirst = 0.0f;
  // Cleared first, so without an input module the rig keeps its angles.
  mouseX = mouseY = 0.0f;
  if (const auto* input = GetRuntime().Module<engine::input::Input>()) {
    // Each axis is read twice and summed, so the turn goes at twice the touchpad's value.
    hFirst = input->GetControlAxis("Touchpad0", "Horizontal");
    vFirst = input->GetControlAxis("Touchpad0", "Vertical");
    mouseX = input->GetControlAxis("Touchpad0", "Horizontal");
    mouseY = input->GetControlAxis("Touchpad0", "Vertical");
  }
  finalInputX = hFirst + mouseX;
  finalInputZ = vFirst + mouseY;
  // An axis at 0.5 sums to 1, so at 150 a 0.02 s frame turns 3 degrees.
  rotY += finalInputX * inputSenstivity * deltaTime;
  rotX = std::clamp(rotX - inputSenstivity * finalInputZ * deltaTime, -clampAngle, clampAngle);
  Object().SetRotation(engine::math::PitchYawRotation(rotX, rotY));
}

void CameraController::OnLateTick() { CameraUpdater(); }

void CameraController::CameraUpdater() {
  engine::SceneObject& self = Object();
  const float step = cameraMoveSpeed * GetTime().deltaTime;
  self.SetPosition(engine::math::MoveTowards(self.Position(), cameraFollowObj->Position(), step));
}

}  // namespace game
