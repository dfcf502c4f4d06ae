#pragma once
// The benchmarks' level: a floor 80 m across with a grid of pillars every 10 m to walk around, baked
// into a navigation mesh once.

#include <glm/glm.hpp>
#include <memory>
#include <stdexcept>

#include "engine/navigation/nav_geometry.h"
#include "engine/navigation/nav_mesh_bake.h"

namespace bench {

inline std::shared_ptr<const engine::navigation::NavMeshData> BakePillarField() {
  engine::navigation::NavGeometry geometry;
  engine::navigation::AppendBoxTriangles(glm::mat4(1.0f), {0.0f, -0.5f, 0.0f}, {80.0f, 1.0f, 80.0f}, geometry.walkable);
  for (float x = -35.0f; x <= 35.0f; x += 10.0f)
    for (float z = -35.0f; z <= 35.0f; z += 10.0f)
      engine::navigation::AppendBoxTriangles(glm::mat4(1.0f), {x, 1.0f, z}, {1.5f, 2.0f, 1.5f}, geometry.obstacles);
  auto baked = engine::navigation::BakeNavMesh(geometry, engine::navigation::NavMeshSettings{});
  if (!baked.mesh) throw std::runtime_error(baked.error);
  return baked.mesh;
}

}  // namespace bench
