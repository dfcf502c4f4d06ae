#pragma once
// Collider: the base of every component that gives its object a volume in the physics world. A
// collider joins the world (the runtime's PhysicsWorld module) when it is enabled on an active object
// and leaves it when disabled or destroyed; without a world in the runtime it does nothing. Its volume
// follows the object's world pose and scale: queries see where the object is now. Its own fields
// (size, radius, centre) are read when it joins and again at the query after that, at every physics
// step and by PhysicsWorld::SyncTransforms (a step reads them against the pose the world last read,
// unless the object moved since).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/parent_pose_cache.h"

namespace engine::physics {

class PhysicsWorld;

/// A collider's volume in world space, after its object's pose and scale.
struct ColliderVolume {
  enum class Kind { Box, Sphere, Capsule, Mesh };

  Kind kind = Kind::Box;
  /// The middle of the volume (for a mesh, its object's origin).
  glm::vec3 center{0.0f};
  /// Box axes, capsule axis (rotation * +y) and mesh orientation.
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  /// Box: half the edge lengths.
  glm::vec3 halfExtents{0.0f};
  /// Sphere and capsule radius.
  float radius = 0.0f;
  /// Capsule: half the distance between the centres of its two end spheres (0 makes a sphere).
  float halfHeight = 0.0f;
  /// Mesh: the scale applied to its object-space vertices before `rotation`.
  glm::vec3 scale{1.0f};

  bool operator==(const ColliderVolume&) const = default;
};

class Collider : public Component {
 public:
  /// The object's world position, rotation and the product of the scales of it and its parents (by
  /// magnitude: a mirrored object counts as unmirrored).
  struct Pose {
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
  };
  Collider() = default;
  Collider(const Collider& other) = default;
  ~Collider() override;

  /// Triggers notice bodies entering them instead of blocking; queries may skip them.
  bool isTrigger = false;
  /// Marks geometry the navigation mesh is baked from.
  bool walkable = false;

  /// The volume in world space, from the object's pose now. Requires Attached().
  ColliderVolume Volume() const { return VolumeAt(WorldPose()); }
  /// Appends this collider's surface as world-space triangles, three points each, counter-clockwise
  /// seen from outside (their normals point out). Curved surfaces are approximated. Nothing when the
  /// collider is not attached.
  virtual void AppendWorldTriangles(std::vector<glm::vec3>& out) const;

  /// The world this collider is in, or null while it is not in one.
  PhysicsWorld* World() const { return link_.world; }

 protected:
  void OnEnabled() final;
  void OnDisabled() final;

  /// The triangles of a box, sphere or capsule volume, oriented outward.
  static void AppendVolumeTriangles(const ColliderVolume& volume, std::vector<glm::vec3>& out);
  Pose WorldPose() const;
  /// The same, reading the parent's pose through `parents` (for a loop over many colliders).
  Pose WorldPose(math::ParentPoseCache& parents) const;
  /// The volume this collider's own fields (size, radius, centre) give it with its object at `pose`.
  virtual ColliderVolume VolumeAt(const Pose& pose) const = 0;

 private:
  friend class PhysicsWorld;

  // Where this collider sits in its world; a copy of the collider is in no world.
  struct Link {
    PhysicsWorld* world = nullptr;
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    Link() = default;
    Link(const Link&) {}
    Link& operator=(const Link&) { return *this; }
    void Clear() { world = nullptr; }
  };
  Link link_;
};

}  // namespace engine::physics
