#pragma once
// NavigationWorld: the level's navigation mesh and the one crowd every NavMeshAgent walks in. A frame
// service: each frame, after the components' ticks, it steps the crowd by the scaled frame time (so it
// stands still at time scale 0) and moves the agents' objects. Components reach it through
// Runtime::Module<NavigationWorld>().
//
//   engine::navigation::NavigationWorld navigation;   // declared before the runtime: it outlives it
//   engine::Runtime runtime(...);
//   navigation.Install(runtime);
//
// A mesh comes from Bake (geometry and settings; repeated bakes of the same input come from the
// cache, in memory or in the platform's cache folder) or Load, usually through a NavMeshSurface in the scene. Agents
// enabled while there is no mesh wait and join when one is loaded; loading another mesh moves every agent onto it.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/math/parent_pose_cache.h"
#include "engine/navigation/nav_geometry.h"
#include "engine/navigation/nav_mesh_bake.h"
#include "engine/navigation/nav_mesh_cache.h"
#include "engine/navigation/nav_mesh_data.h"
#include "engine/navigation/nav_mesh_settings.h"

namespace engine::navigation {

class NavMeshAgent;

/// How far an agent's path gets: to the destination, to the nearest point the mesh connects to it
/// (the destination lies on a part of the mesh the agent cannot walk to), or nowhere.
enum class NavPathStatus { Complete, Partial, Invalid };

class NavigationWorld final : public FrameService {
 public:
  static constexpr int kDefaultMaxAgents = 1024;
  static constexpr float kDefaultMaxAgentRadius = 1.0f;
  /// Points are moved onto the mesh from at most this far away (metres, half extents of a box: sideways,
  /// up and down): agents when they join or warp, destinations when they are set.
  static constexpr glm::vec3 kSearchExtents{2.0f, 4.0f, 2.0f};

  /// `maxAgents`: how many agents the crowd may hold (1 to 65535); more are refused with an error. The
  /// crowd starts with room for the agents there are when a mesh loads (crowd_config::CapacityFor) and
  /// doubles when one more joins, up to `maxAgents`: Detour's step walks every slot, so a level of ten
  /// agents pays for ten, not for the limit.
  /// `maxAgentRadius`: the largest agent radius the crowd plans its neighbour search for, metres.
  explicit NavigationWorld(int maxAgents = kDefaultMaxAgents, float maxAgentRadius = kDefaultMaxAgentRadius);
  NavigationWorld(const NavigationWorld&) = delete;
  NavigationWorld& operator=(const NavigationWorld&) = delete;
  /// Unlinks every agent (they read as off the mesh) and withdraws from the runtime's modules. The
  /// runtime keeps stepping its frame services, so it must not step again once the world is gone.
  ~NavigationWorld() override;

  /// Adds the world to `runtime`'s frame services and modules. Call once, before the first scene loads.
  void Install(Runtime& runtime);

  // --- The mesh ---
  /// Bakes `geometry` with `settings` (or takes the bake from the cache) and loads it. Returns the
  /// bake's outcome; on failure the current mesh stays.
  NavMeshBakeResult Bake(const NavGeometry& geometry, const NavMeshSettings& settings);
  /// Makes `mesh` the world's mesh: the crowd starts afresh and every agent joins it at its object's
  /// position. Returns an empty string, or what went wrong (the world is then without a mesh).
  std::string Load(std::shared_ptr<const NavMeshData> mesh);
  /// Drops the mesh; agents stay registered, off the mesh, until the next one is loaded.
  void ClearMesh();
  /// A mesh is loaded and agents can walk.
  bool HasMesh() const;
  /// The loaded mesh, or null.
  const std::shared_ptr<const NavMeshData>& Mesh() const { return mesh_; }
  /// Changes whenever a mesh is loaded or cleared: tells a surface whether the mesh is still its own.
  std::uint32_t MeshVersion() const { return meshVersion_; }
  /// The bakes Bake keeps for reuse: in memory, and as files in the platform's cache folder (its
  /// `navigation` folder) when it has one.
  NavMeshCache& Cache() { return cache_; }
  /// Bakes Bake handed to Recast, since construction: a level loaded again, or in a later run with the
  /// same cache folder, adds none.
  int RecastBakes() const { return recastBakes_; }

  // --- Geometry sources (colliders and the like), gathered by NavMeshSurface when it bakes ---
  /// Not owned; remove it before it goes.
  void AddGeometrySource(const NavGeometrySource& source);
  void RemoveGeometrySource(const NavGeometrySource& source);
  /// Appends what every added source collects.
  void CollectGeometry(NavGeometry& out) const;

  // --- Queries ---
  /// The point of the mesh nearest to `point` within `halfExtents`; false when there is none (or no mesh).
  bool SamplePosition(const glm::vec3& point, const glm::vec3& halfExtents, glm::vec3& onMesh) const;
  /// Agents walking on the mesh now (joined and not refused).
  int AgentCount() const;
  /// Agents enabled with this world, on the mesh or waiting.
  int RegisteredAgentCount() const;
  /// Most agents the crowd may grow to, as constructed.
  int MaxAgents() const { return maxAgents_; }
  /// Slots in the crowd now (0 without a mesh); grows with the agents, never past MaxAgents.
  int CrowdCapacity() const;

  /// Steps the crowd by `seconds` and moves the agents' objects; nothing happens at 0 seconds.
  void Tick(float seconds) override;
  void RuntimeGone() override { runtime_ = nullptr; }

 private:
  friend class NavMeshAgent;
  struct Detour;
  struct Entry;

  // Agent bookkeeping, called by NavMeshAgent.
  void Join(NavMeshAgent& agent);
  void Leave(NavMeshAgent& agent);
  bool RequestDestination(NavMeshAgent& agent, const glm::vec3& target);
  void ResetPath(NavMeshAgent& agent);
  bool Warp(NavMeshAgent& agent, const glm::vec3& position);
  const Entry* Find(const NavMeshAgent& agent) const;
  float RemainingDistance(const NavMeshAgent& agent) const;
  bool PathPending(const NavMeshAgent& agent) const;
  bool HasPath(const NavMeshAgent& agent) const;
  NavPathStatus PathStatus(const NavMeshAgent& agent) const;
  glm::vec3 Velocity(const NavMeshAgent& agent) const;
  glm::vec3 Destination(const NavMeshAgent& agent) const;
  bool IsOnNavMesh(const NavMeshAgent& agent) const;

  void AddToCrowd(Entry& entry, bool report);
  void RemoveFromCrowd(Entry& entry);
  /// Doubles the crowd's slots (up to maxAgents_), keeping every agent's slot and state; false when it
  /// cannot grow.
  bool GrowCrowd();
  void RequestTarget(Entry& entry);
  void PrepareStep(Entry& entry);
  void FinishStep(Entry& entry, float seconds);
  /// Asks for the memory the pass before (after) the crowd's step will read of `entry`.
  void AheadOfPrepare(const Entry& entry) const;
  void AheadOfFinish(const Entry& entry) const;
  /// The rest of the path through all its corners, worked out once a crowd update.
  float FullRemainingDistance(const Entry& entry) const;
  float StraightPathLength(const Entry& entry) const;

  int maxAgents_;
  float maxAgentRadius_;
  Runtime* runtime_ = nullptr;
  std::unique_ptr<Detour> detour_;
  math::ParentPoseCache parentPose_;  // the agents' parents' poses, read once per run of a squad
  std::shared_ptr<const NavMeshData> mesh_;
  std::uint32_t meshVersion_ = 0;
  NavMeshCache cache_;
  int recastBakes_ = 0;
  std::vector<const NavGeometrySource*> sources_;
  std::vector<Entry> entries_;  // dense; an agent knows its slot
  std::uint64_t steps_ = 0;     // crowd updates so far: dates cached path lengths
};

}  // namespace engine::navigation
