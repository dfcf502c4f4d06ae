#pragma once
// NavGeometrySource: something that hands the baker world-space triangles, three vertices each
// (the physics world's colliders, authored boxes). Walkable triangles must wind counter-clockwise
// seen from above (their normal points up) to count as ground; obstacle triangles only block.

#include <glm/glm.hpp>
#include <vector>

namespace engine::navigation {

class NavGeometrySource {
 public:
  virtual ~NavGeometrySource() = default;
  /// Appends triangles agents may stand on: ground, floors, ramps. Parts steeper than the bake's
  /// maximum slope (walls, a box's sides) block instead.
  virtual void CollectWalkable(std::vector<glm::vec3>& triangles) const = 0;
  /// Appends triangles that only block: walls, props, anything agents must go around.
  virtual void CollectObstacles(std::vector<glm::vec3>& triangles) const = 0;
};

}  // namespace engine::navigation
