#pragma once
// NavMeshSettings: how a navigation mesh is baked, for one size of agent. Metres and degrees. The
// defaults suit a human-sized character on a level a few dozen metres across.

namespace engine::navigation {

struct NavMeshSettings {
  /// How far walkable ground keeps clear of walls and edges: the radius of the agents that use the mesh.
  float agentRadius = 0.5f;
  /// Clearance an agent needs overhead; lower gaps are not walkable.
  float agentHeight = 2.0f;
  /// Highest step an agent walks up (kerbs, stairs).
  float maxClimb = 0.4f;
  /// Steepest walkable slope, degrees from horizontal (0 to 90).
  float maxSlope = 45.0f;
  /// Horizontal size of a voxel. Smaller fits the mesh closer to the geometry and bakes slower; keep
  /// it at or below a third of the agent radius.
  float cellSize = 0.125f;
  /// Vertical size of a voxel; heights above round to it.
  float cellHeight = 0.1f;

  friend bool operator==(const NavMeshSettings&, const NavMeshSettings&) = default;
};

}  // namespace engine::navigation
