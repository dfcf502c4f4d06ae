#pragma once
// NavMeshData: one baked navigation mesh, ready for a navigation world to load. Immutable once baked,
// so a world and its bake cache may share it.

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/navigation/nav_mesh_settings.h"

namespace engine::navigation {

struct NavMeshData {
  /// The mesh in the path finder's own format (one tile).
  std::vector<unsigned char> tile;
  NavMeshSettings settings;
  /// World-space bounds of the walkable surface.
  glm::vec3 boundsMin{0.0f};
  glm::vec3 boundsMax{0.0f};
  int polygonCount = 0;
  /// Identifies the geometry and settings it was baked from (see NavBakeKey).
  std::uint64_t key = 0;
};

}  // namespace engine::navigation
