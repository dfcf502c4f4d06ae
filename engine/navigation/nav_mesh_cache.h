#pragma once
// NavMeshCache: recent bakes by their key (geometry and settings), so reloading a level reuses its
// mesh instead of baking it again: a level a few dozen metres across takes tens of milliseconds to
// bake on a desktop and several times that on a phone. Holds the last few meshes, in memory only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/navigation/nav_mesh_data.h"

namespace engine::navigation {

class NavMeshCache {
 public:
  static constexpr std::size_t kDefaultCapacity = 8;

  explicit NavMeshCache(std::size_t capacity = kDefaultCapacity) : capacity_(capacity) {}

  /// The mesh baked under `key`, or null. A hit counts as a use.
  std::shared_ptr<const NavMeshData> Find(std::uint64_t key);
  /// Keeps `mesh` under its key, dropping the least recently used mesh when full. Null is ignored.
  void Put(std::shared_ptr<const NavMeshData> mesh);
  void Clear() { entries_.clear(); }
  std::size_t Size() const { return entries_.size(); }
  std::size_t Capacity() const { return capacity_; }
  /// Lookups answered from the cache and lookups that were not, since construction.
  int Hits() const { return hits_; }
  int Misses() const { return misses_; }

 private:
  std::size_t capacity_;
  std::vector<std::shared_ptr<const NavMeshData>> entries_;  // most recently used last
  int hits_ = 0;
  int misses_ = 0;
};

}  // namespace engine::navigation
