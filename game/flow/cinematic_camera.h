#pragma once
// CinematicCamera: the fly-in at the start of a level. Each physics step it swings toward a point near
// the character, looking at it; close enough, it reveals the mission brief and hands over to the
// gameplay camera for good.

#include <glm/glm.hpp>

#include "engine/core/camera.h"
#include "engine/core/component.h"

namespace game {

class CinematicCamera : public engine::Component {
 public:
  engine::Ref<engine::Camera> mainCam;
  /// The fly-in ends near the character's position + offset.
  glm::vec3 offset{0.0f};
  engine::Ref<engine::SceneObject> controller;
  /// Interpolation rate per second.
  float cinematicSpeed = 1.0f;
  engine::Ref<engine::SceneObject> player;
  engine::Ref<engine::SceneObject> missionBriefScreen;

 protected:
  void OnFirstFrame() override;
  void OnPhysicsStep() override;
};

}  // namespace game
