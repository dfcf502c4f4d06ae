/*
 * Turns a capsule's fields and its object's pose into a world-space volume.
 */
#include "engine/physics/capsule_collider.h"

#include <algorithm>
#include <cmath>

namespace engine::physics {

ColliderVolume CapsuleCollider::VolumeAt(const Pose& pose) const {
  ColliderVolume v;
  v.kind = ColliderVolume::Kind::Capsule;
  v.center = pose.position + pose.rotation * (pose.scale * center);
  v.rotation = pose.rotation;
  v.radius = std::abs(radius) * std::max(pose.scale.x, pose.scale.z);
  // Uses the radius already scaled above: at the defaults and scale 1, 0.5 * 2 - 0.5 = 0.5.
  v.halfHeight = std::max(0.0f, 0.5f * std::abs(height) * pose.scale.y - v.radius);
  return v;
}

}  // namespace engine::physics
