#pragma once
// NavMeshBox: an authored box of level geometry for the navigation mesh, for content and tests that
// have no colliders to bake from. A walkable box is ground (its top is walkable, its sides block); an
// obstacle box only blocks. Gathered by the NavMeshSurface of its scene while active and enabled.

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/navigation/nav_geometry_source.h"

namespace engine::navigation {

class NavMeshBox : public Component, public NavGeometrySource {
 public:
  /// Centre and size in the object's space, metres; the object's pose and scale place it in the world.
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};
  bool walkable = true;

  void CollectWalkable(std::vector<glm::vec3>& triangles) const override;
  void CollectObstacles(std::vector<glm::vec3>& triangles) const override;
};

}  // namespace engine::navigation
