#pragma once
// BoxCollider: a box volume, centred at `center` in its object's space, rotating and scaling with the
// object.

#include <glm/glm.hpp>

#include "engine/physics/collider.h"

namespace engine::physics {

class BoxCollider : public Collider {
 public:
  /// Object space, before scale.
  glm::vec3 center{0.0f};
  /// Edge lengths in object space, before scale (not negative).
  glm::vec3 size{1.0f};

 protected:
  ColliderVolume VolumeAt(const Pose& pose) const override;
};

}  // namespace engine::physics
