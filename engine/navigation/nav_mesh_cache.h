#pragma once
// NavMeshCache: bakes by their key (geometry, settings and the baker's version), so that a level
// loads its mesh instead of baking it again: a level a few dozen metres across takes tens of
// milliseconds to bake on a desktop and several times that on a phone. It holds the last few meshes
// in memory and, given a folder (the platform's cache folder), one file per mesh there, so a later
// run of the game bakes nothing either.
//
// A file is only ever a hint: one that is missing is baked; one that is damaged, truncated, of another
// format or for another key or settings is refused whole (see nav_mesh_file.h), reported once in the
// log as a warning, baked again and written over. Files are written atomically, so two runs sharing
// the folder see either the old file or the new one.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/navigation/nav_mesh_data.h"
#include "engine/navigation/nav_mesh_settings.h"

namespace engine {
class Log;
}

namespace engine::navigation {

class NavMeshCache {
 public:
  static constexpr std::size_t kDefaultCapacity = 8;

  explicit NavMeshCache(std::size_t capacity = kDefaultCapacity) : capacity_(capacity) {}

  /// Also keeps meshes as files in `folder` (made when the first is written); empty means memory
  /// only. `log` (which must outlive the cache, or be null) hears of files refused or not written.
  void UseFolder(std::filesystem::path folder, Log* log);
  const std::filesystem::path& Folder() const { return folder_; }
  /// The file the mesh of `key` is kept in; empty without a folder.
  std::filesystem::path FileFor(std::uint64_t key) const;

  /// The mesh baked under `key` with `settings` from memory, else from its file, or null. A hit
  /// counts as a use; `fromFile` (if given) tells whether it was read from a file.
  std::shared_ptr<const NavMeshData> Find(std::uint64_t key, const NavMeshSettings& settings, bool* fromFile = nullptr);
  /// Keeps `mesh` under its key, dropping the least recently used mesh from memory when full, and
  /// writes its file. Null is ignored.
  void Put(std::shared_ptr<const NavMeshData> mesh);
  /// Forgets the meshes in memory; files stay.
  void Clear() { entries_.clear(); }
  std::size_t Size() const { return entries_.size(); }
  std::size_t Capacity() const { return capacity_; }
  /// Lookups answered from memory, from a file, and by neither, since construction.
  int Hits() const { return hits_; }
  int FileHits() const { return fileHits_; }
  int Misses() const { return misses_; }

 private:
  void Remember(std::shared_ptr<const NavMeshData> mesh);
  std::shared_ptr<const NavMeshData> ReadFile(std::uint64_t key, const NavMeshSettings& settings);

  std::size_t capacity_;
  std::vector<std::shared_ptr<const NavMeshData>> entries_;  // most recently used last
  std::filesystem::path folder_;
  Log* log_ = nullptr;
  int hits_ = 0;
  int fileHits_ = 0;
  int misses_ = 0;
};

}  // namespace engine::navigation
