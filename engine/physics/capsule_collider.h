#pragma once
// CapsuleCollider: a capsule along its object's y axis, `height` from end to end including the round
// caps. The radius grows with the larger of the x and z scales, the height with the y scale.

#include <glm/glm.hpp>

#include "engine/physics/collider.h"

namespace engine::physics {

class CapsuleCollider : public Collider {
 public:
  /// Object space, before scale.
  glm::vec3 center{0.0f};
  /// Before scale (not negative).
  float radius = 0.5f;
  /// End to end, before scale; a height below twice the radius makes a sphere.
  float height = 2.0f;

 protected:
  ColliderVolume VolumeAt(const Pose& pose) const override;
};

}  // namespace engine::physics
