#pragma once
// ColliderGeometrySource: hands the navigation bake the colliders of a physics world that are marked
// walkable (Collider::walkable): floors, ramps, walls and props that make up the level. Their whole
// surface goes in; the bake's slope limit decides which faces agents stand on and which block them.
// Triggers never go in, and neither do colliders left unmarked: characters, enemies, pickups.
//
//   ColliderGeometrySource colliders(physics);
//   navigation.AddGeometrySource(colliders);   // remove it (or let it go after the world) at the end

#include <glm/glm.hpp>
#include <vector>

#include "engine/navigation/nav_geometry_source.h"

namespace engine::physics {
class Collider;
class PhysicsWorld;
}  // namespace engine::physics

namespace engine::navigation {

class ColliderGeometrySource final : public NavGeometrySource {
 public:
  explicit ColliderGeometrySource(const physics::PhysicsWorld& world) : world_(world) {}

  void CollectWalkable(std::vector<glm::vec3>& triangles) const override;
  /// Nothing: walkable colliders bring their blocking faces with them.
  void CollectObstacles(std::vector<glm::vec3>& triangles) const override;

 private:
  const physics::PhysicsWorld& world_;
  mutable std::vector<physics::Collider*> colliders_;
};

}  // namespace engine::navigation
