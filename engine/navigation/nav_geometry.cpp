#include "engine/navigation/nav_geometry.h"

#include <array>

namespace engine::navigation {

void NavGeometry::Add(const NavGeometrySource& source) {
  source.CollectWalkable(walkable);
  source.CollectObstacles(obstacles);
}

void NavGeometry::Clear() {
  walkable.clear();
  obstacles.clear();
}

void AppendBoxTriangles(const glm::mat4& transform, const glm::vec3& center, const glm::vec3& size,
                        std::vector<glm::vec3>& triangles) {
  const glm::vec3 h = size * 0.5f;
  // Corner i has x from bit 0, y from bit 1, z from bit 2 (set = positive side).
  std::array<glm::vec3, 8> corners;
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 local = center + glm::vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    corners[static_cast<std::size_t>(i)] = glm::vec3(transform * glm::vec4(local, 1.0f));
  }
  // A mirroring transform turns the winding inside out; swapping two corners of each quad turns it back.
  const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
  // Each face as a quad a-b-c-d, counter-clockwise seen from outside.
  static constexpr int kFaces[6][4] = {
      {2, 6, 7, 3},  // top (+y)
      {0, 1, 5, 4},  // bottom (-y)
      {1, 3, 7, 5},  // +x
      {0, 4, 6, 2},  // -x
      {4, 5, 7, 6},  // +z
      {0, 2, 3, 1},  // -z
  };
  for (const auto& f : kFaces) {
    const glm::vec3& a = corners[static_cast<std::size_t>(f[0])];
    const glm::vec3& b = corners[static_cast<std::size_t>(f[mirrored ? 3 : 1])];
    const glm::vec3& c = corners[static_cast<std::size_t>(f[2])];
    const glm::vec3& d = corners[static_cast<std::size_t>(f[mirrored ? 1 : 3])];
    triangles.insert(triangles.end(), {a, b, c, a, c, d});
  }
}

}  // namespace engine::navigation
