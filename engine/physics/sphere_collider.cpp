/*
 * Places the object-space sphere in a pose: scale first, then rotation, then translation; radius
 * 0.5 under scale (1, 3, 2) becomes 1.5.
 */
#include "engine/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

namespace engine::physics {

ColliderVolume SphereCollider::VolumeAt(const Pose& pose) const {
  ColliderVolume v;
  v.kind = ColliderVolume::Kind::Sphere;
  v.center = pose.position + pose.rotation * (pose.scale * center);
  v.rotation = pose.rotation;
  v.radius = std::abs(radius) * std::max({pose.scale.x, pose.scale.y, pose.scale.z});
  return v;
}

}  // namespace engine::physics
