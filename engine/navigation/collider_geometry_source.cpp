/*
 * Appends the world triangles of a physics world's walkable, non-trigger colliders to the list the
 * caller passes in.
 */
#include "engine/navigation/collider_geometry_source.h"

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace engine::navigation {

void ColliderGeometrySource::CollectWalkable(std::vector<glm::vec3>& triangles) const {
  // Fills a mutable member, so concurrent calls on one source would conflict.
  world_.GetColliders(colliders_);
  for (const physics::Collider* collider : colliders_) {
    if (collider->walkable && !collider->isTrigger) collider->AppendWorldTriangles(triangles);
  }
}

void ColliderGeometrySource::CollectObstacles(std::vector<glm::vec3>&) const {}

}  // namespace engine::navigation
