#pragma once
// BareCrowdMesh: a Detour crowd on a copy of a baked mesh, set up as the navigation world sets up its
// own, without the runtime or components: what the navigation and enemy benchmarks compare a frame of
// the game's agents against.

#include <DetourAlloc.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstring>
#include <glm/glm.hpp>

#include "engine/navigation/crowd_config.h"
#include "engine/navigation/nav_mesh_data.h"
#include "engine/navigation/navigation_world.h"

namespace bench {

class BareCrowdMesh {
 public:
  /// `capacity`: the crowd's slots; give it the slots the navigation world's crowd has for the same
  /// agents (crowd_config::CapacityFor), since Detour's step walks every slot.
  explicit BareCrowdMesh(const engine::navigation::NavMeshData& baked,
                         int capacity = engine::navigation::NavigationWorld::kDefaultMaxAgents) {
    const auto size = static_cast<int>(baked.tile.size());
    auto* tile = static_cast<unsigned char*>(dtAlloc(static_cast<std::size_t>(size), DT_ALLOC_PERM));
    std::memcpy(tile, baked.tile.data(), static_cast<std::size_t>(size));
    mesh_ = dtAllocNavMesh();
    mesh_->init(tile, size, DT_TILE_FREE_DATA);
    crowd_ = engine::navigation::crowd_config::CreateCrowd(
        capacity, engine::navigation::NavigationWorld::kDefaultMaxAgentRadius, *mesh_);
  }
  ~BareCrowdMesh() {
    dtFreeCrowd(crowd_);
    dtFreeNavMesh(mesh_);
  }
  BareCrowdMesh(const BareCrowdMesh&) = delete;
  BareCrowdMesh& operator=(const BareCrowdMesh&) = delete;

  dtCrowd& Crowd() const { return *crowd_; }

  /// Sends crowd agent `index` to the point of the mesh nearest `target` (within 2 m across, 4 m up or down).
  void RequestMoveTo(int index, const glm::vec3& target) const {
    const float extents[3] = {2.0f, 4.0f, 2.0f};
    dtPolyRef ref = 0;
    float onMesh[3];
    crowd_->getNavMeshQuery()->findNearestPoly(&target.x, extents, crowd_->getFilter(0), &ref, onMesh);
    crowd_->requestMoveTarget(index, ref, onMesh);
  }

 private:
  dtNavMesh* mesh_ = nullptr;
  dtCrowd* crowd_ = nullptr;
};

}  // namespace bench
