/*
 * Turns the box into world-space triangles through its object's transform and hands them to
 * exactly one of the two collectors, chosen by the walkable flag.
 */
#include "engine/navigation/nav_mesh_box.h"

#include "engine/core/scene_object.h"
#include "engine/navigation/nav_geometry.h"

namespace engine::navigation {

void NavMeshBox::CollectWalkable(std::vector<glm::vec3>& triangles) const {
  if (walkable) AppendBoxTriangles(Object().LocalToWorld(), center, size, triangles);
}

void NavMeshBox::CollectObstacles(std::vector<glm::vec3>& triangles) const {
  if (!walkable) AppendBoxTriangles(Object().LocalToWorld(), center, size, triangles);
}

}  // namespace engine::navigation
