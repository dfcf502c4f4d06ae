#pragma once
// NavMeshAgent: walks its object over the navigation mesh to a destination, along a path around the
// obstacles, keeping clear of the other agents. Joins the world's crowd when enabled (placed on the
// nearest point of the mesh) and leaves it when disabled or destroyed; needs a NavigationWorld
// installed on the runtime. While enabled the agent owns its object's position: each frame the world
// writes it, and moving the object by hand moves the agent there as Warp does. Metres, seconds, degrees.

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/navigation/navigation_world.h"

namespace engine::navigation {

class NavMeshAgent : public Component {
 public:
  // Authored; changes take effect at the next frame.
  /// Top speed along the path, metres per second.
  float speed = 3.5f;
  /// How fast the object turns to face where it is going, degrees per second.
  float angularSpeed = 120.0f;
  /// Most the velocity changes per second, speeding up and braking, metres per second squared.
  float acceleration = 8.0f;
  /// The agent stops once the rest of its path is no longer than this, and walks again as soon as it is
  /// pushed farther (by other agents closing in on the same destination, say); one that stops on its
  /// destination (under 5 cm) walks again once pushed 10 cm off it.
  float stoppingDistance = 0.0f;
  /// Room the agent takes (other agents keep this far from its centre) and its height.
  float radius = 0.5f;
  float height = 2.0f;
  /// Slows down ahead of the destination so as to stop at the stopping distance instead of running past
  /// it. Either way the crowd eases the last two radii before the end of a path.
  bool autoBraking = true;
  /// Turns the object about the vertical to face its velocity while it moves.
  bool updateRotation = true;

  /// Run time: a stopped agent brakes and stands, keeping its destination and path; clearing it walks on.
  bool isStopped = false;

  NavMeshAgent() = default;
  /// Copies the authored values and isStopped; the copy starts outside any crowd.
  NavMeshAgent(const NavMeshAgent& other) = default;

  /// Walks to the point of the mesh nearest to `target` (within NavigationWorld::kSearchExtents).
  /// Returns false, keeping the current destination, when the agent is not on a mesh or `target` is
  /// too far from it. Setting the same destination again keeps the path already found.
  bool SetDestination(const glm::vec3& target);
  /// Where the agent is going (on the mesh); its own position when it has no destination.
  glm::vec3 Destination() const;
  /// Forgets the destination and path; the agent brakes to a halt.
  void ResetPath();
  /// Moves the agent (and its object) to the point of the mesh nearest to `position` at once, keeping
  /// its destination. Returns false, moving nothing, when there is no mesh near it.
  bool Warp(const glm::vec3& position);

  /// Length of the rest of the path, through its corners, to its end: 0 without a path, and infinity
  /// while a new path is being worked out (PathPending).
  float RemainingDistance() const;
  /// A destination has been set whose path is not ready yet (usually for one frame).
  bool PathPending() const;
  /// The agent has a destination and a path toward it (ready or being refined).
  bool HasPath() const;
  NavPathStatus PathStatus() const;
  /// Actual velocity, metres per second (horizontal: the mesh carries the height).
  glm::vec3 Velocity() const;
  /// Joined a crowd and stands on its mesh.
  bool IsOnNavMesh() const;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;

 private:
  friend class NavigationWorld;

  // Which world holds this agent and where; a copy is not held by any.
  struct Link {
    NavigationWorld* world = nullptr;
    int slot = -1;
    bool warnedNoWorld = false;
    Link() = default;
    Link(const Link&) {}
    Link& operator=(const Link&) { return *this; }
  };
  Link link_;
};

}  // namespace engine::navigation
