#include "engine/navigation/nav_mesh_cache.h"

#include <algorithm>
#include <utility>

namespace engine::navigation {

std::shared_ptr<const NavMeshData> NavMeshCache::Find(std::uint64_t key) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [key](const auto& mesh) { return mesh->key == key; });
  if (it == entries_.end()) {
    ++misses_;
    return nullptr;
  }
  ++hits_;
  std::rotate(it, it + 1, entries_.end());
  return entries_.back();
}

void NavMeshCache::Put(std::shared_ptr<const NavMeshData> mesh) {
  if (!mesh || capacity_ == 0) return;
  std::erase_if(entries_, [&](const auto& held) { return held->key == mesh->key; });
  if (entries_.size() >= capacity_) entries_.erase(entries_.begin());
  entries_.push_back(std::move(mesh));
}

}  // namespace engine::navigation
