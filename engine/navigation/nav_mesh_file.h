#pragma once
// The navigation cache's file format: one baked mesh with what it was baked from, so a later run can
// load it instead of baking again. The tile is kept byte for byte as the bake made it. Reading checks
// everything before the path finder sees the tile: the header (format, version, sizes), the key and
// settings asked for, a checksum of the tile and the tile's own layout and indices. A file that fails
// any check is refused with the reason, never half used.
//
// Layout (little-endian): "ARENANAV", format version (u32), key (u64), the six bake settings (f32),
// bounds min and max (3 x f32 each), polygon count (i32), tile size (u64), tile checksum (u64), tile.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/navigation/nav_mesh_data.h"
#include "engine/navigation/nav_mesh_settings.h"

namespace engine::navigation {

/// The file's bytes for `mesh`.
std::vector<std::uint8_t> EncodeNavMeshFile(const NavMeshData& mesh);

struct NavMeshFileRead {
  /// Null when the file was refused.
  std::shared_ptr<const NavMeshData> mesh;
  /// Why it was refused, in words for the log.
  std::string error;
};

/// Reads a file made by EncodeNavMeshFile for a bake of `key` with `settings`. Refuses a file of
/// another format version, key or settings, a truncated or padded file, a tile whose checksum or
/// layout does not hold, and a tile larger than 64 MB.
NavMeshFileRead DecodeNavMeshFile(std::span<const std::uint8_t> bytes, std::uint64_t key,
                                  const NavMeshSettings& settings);

/// Whether `tile` is one well-formed single tile in the path finder's format: magic, version, the
/// section sizes its header gives adding up to its size, and every polygon, detail and tree index in
/// range. The path finder reads a tile by its header's counts without checking them.
bool IsWellFormedTile(std::span<const std::uint8_t> tile, std::string& why);

}  // namespace engine::navigation
