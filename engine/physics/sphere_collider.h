#pragma once
// SphereCollider: a sphere volume at `center` in its object's space. A non-uniform scale makes it no
// ellipsoid: the radius grows with the largest scale.

#include <glm/glm.hpp>

#include "engine/physics/collider.h"

namespace engine::physics {

class SphereCollider : public Collider {
 public:
  /// Object space, before scale.
  glm::vec3 center{0.0f};
  /// Before scale (not negative).
  float radius = 0.5f;

 protected:
  ColliderVolume VolumeAt(const Pose& pose) const override;
};

}  // namespace engine::physics
