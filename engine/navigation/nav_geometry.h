#pragma once
// NavGeometry: the world-space triangles a navigation mesh is baked from, three vertices per
// triangle, gathered from any number of geometry sources.

#include <glm/glm.hpp>
#include <vector>

#include "engine/navigation/nav_geometry_source.h"

namespace engine::navigation {

struct NavGeometry {
  /// Ground, counter-clockwise seen from above.
  std::vector<glm::vec3> walkable;
  /// Blocking only.
  std::vector<glm::vec3> obstacles;

  /// Appends what `source` collects.
  void Add(const NavGeometrySource& source);
  void Clear();
  bool Empty() const { return walkable.empty() && obstacles.empty(); }
};

/// Appends the 12 triangles of a box, `size` wide and centred on `center` in the space of
/// `transform`, wound outward (its top faces up).
void AppendBoxTriangles(const glm::mat4& transform, const glm::vec3& center, const glm::vec3& size,
                        std::vector<glm::vec3>& triangles);

}  // namespace engine::navigation
