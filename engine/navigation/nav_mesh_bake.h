#pragma once
// BakeNavMesh: voxelises world-space triangles and builds the walkable polygons an agent of the
// settings' size can use. Takes milliseconds for a small room and tens of milliseconds for a level;
// the navigation world caches bakes by NavBakeKey, in memory and in files (nav_mesh_cache.h), so a
// level's mesh is baked once, not at every load.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/navigation/nav_geometry.h"
#include "engine/navigation/nav_mesh_data.h"
#include "engine/navigation/nav_mesh_settings.h"

namespace engine::navigation {

struct NavMeshBakeResult {
  /// Null when the bake failed.
  std::shared_ptr<const NavMeshData> mesh;
  /// Empty, or what went wrong, in words for the log.
  std::string error;
  /// Wall-clock time the bake took (0 when it came from a cache).
  double milliseconds = 0.0;
  /// Taken from a cache rather than baked.
  bool fromCache = false;
  /// Taken from a cache file (a bake of an earlier run); fromCache is then set too.
  bool fromFile = false;
};

/// Bakes `geometry` with `settings`. Fails (with a message) on settings out of range, no walkable
/// ground, or a level too large for one mesh at this cell size (more than 4000 cells across).
NavMeshBakeResult BakeNavMesh(const NavGeometry& geometry, const NavMeshSettings& settings);

/// A 64-bit hash of every vertex and setting and of the baker's own fixed choices: equal keys mean an
/// equal bake, byte for byte.
std::uint64_t NavBakeKey(const NavGeometry& geometry, const NavMeshSettings& settings);

/// FNV-1a over `size` bytes, continuing from `hash`: the bake key's and the cache file's checksum.
std::uint64_t NavHashBytes(const void* data, std::size_t size, std::uint64_t hash = 14695981039346656037ull);

}  // namespace engine::navigation
