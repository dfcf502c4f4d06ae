#pragma once
// CameraCollision: the camera under the rig. It keeps to its authored direction from the rig's pivot
// and pulls in toward the pivot when geometry lies between them, easing back out when the way is clear.

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace game {

class CameraCollision : public engine::Component {
 public:
  float minDistance = 1.0f;
  float maxDistance = 4.0f;
  /// Rate of the easing toward the target distance, per second.
  float smooth = 10.0f;
  glm::vec3 dollyDirAdjusted{0.0f};
  /// Target distance from the pivot.
  float distance = 0.0f;

  /// Unit direction from the pivot to the camera in the rig's space.
  glm::vec3 DollyDirection() const { return dollyDir; }

 protected:
  void OnCreated() override;
  void OnTick() override;

 private:
  glm::vec3 dollyDir{0.0f};
};

}  // namespace game
