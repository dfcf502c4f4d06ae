/*
 * Places a box, defined by local centre and size, at a pose.
 */
#include "engine/physics/box_collider.h"

namespace engine::physics {

ColliderVolume BoxCollider::VolumeAt(const Pose& pose) const {
  ColliderVolume v;
  v.kind = ColliderVolume::Kind::Box;
  // Scaling precedes rotation, so the offset stretches along local axes.
  v.center = pose.position + pose.rotation * (pose.scale * center);
  v.rotation = pose.rotation;
  v.halfExtents = 0.5f * glm::abs(size) * pose.scale;
  return v;
}

}  // namespace engine::physics
