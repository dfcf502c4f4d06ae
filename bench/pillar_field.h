#pragma once
// The benchmarks' levels: a flat floor with a regular field of pillars (1.5 m square, every 10 m) to
// walk around, baked into a navigation mesh once per size.

#include <glm/glm.hpp>
#include <memory>
#include <stdexcept>

#include "engine/navigation/nav_geometry.h"
#include "engine/navigation/nav_mesh_bake.h"

namespace bench {

/// A floor `side` metres across (a multiple of 10) with a pillar at the centre of every 10 m square.
/// `cellSize` is the bake's voxel size: the default for small fields, coarser for large ones, which
/// would otherwise take seconds to bake.
inline std::shared_ptr<const engine::navigation::NavMeshData> BakePillarField(
    float side = 80.0f, float cellSize = engine::navigation::NavMeshSettings{}.cellSize) {
  engine::navigation::NavGeometry geometry;
  engine::navigation::AppendBoxTriangles(glm::mat4(1.0f), {0.0f, -0.5f, 0.0f}, {side, 1.0f, side}, geometry.walkable);
  const float first = -side / 2.0f + 5.0f;
  for (float x = first; x < side / 2.0f; x += 10.0f)
    for (float z = first; z < side / 2.0f; z += 10.0f)
      engine::navigation::AppendBoxTriangles(glm::mat4(1.0f), {x, 1.0f, z}, {1.5f, 2.0f, 1.5f}, geometry.obstacles);
  engine::navigation::NavMeshSettings settings;
  settings.cellSize = cellSize;
  auto baked = engine::navigation::BakeNavMesh(geometry, settings);
  if (!baked.mesh) throw std::runtime_error(baked.error);
  return baked.mesh;
}

}  // namespace bench
