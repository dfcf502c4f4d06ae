/*
 * Forwards agent calls to the navigation world in link_.world, passing the agent itself, and
 * answers with a neutral value while that pointer is null. Enabling asks the runtime's world to
 * take the agent in; disabling and destruction ask the linked world to let it go. Nothing here
 * assigns the pointer.
 */
#include "engine/navigation/nav_mesh_agent.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"

namespace engine::navigation {

void NavMeshAgent::OnEnabled() {
  NavigationWorld* world = GetRuntime().Module<NavigationWorld>();
  if (!world) {
    // Nothing here clears the flag, so an agent enabled five times without a world logs one error.
    // A copied agent starts with the flag unset and can log its own.
    if (!link_.warnedNoWorld)
      GetLog().Error(
          fmt::format("NavMeshAgent on '{}' has no navigation world to walk in; install one with "
                      "NavigationWorld::Install(runtime)",
                      Object().name));
    link_.warnedNoWorld = true;
    return;
  }
  world->Join(*this);
}

void NavMeshAgent::OnDisabled() {
  if (link_.world) link_.world->Leave(*this);
}

void NavMeshAgent::OnDestroyed() {
  if (link_.world) link_.world->Leave(*this);
}

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
  return link_.world && link_.world->RequestDestination(*this, target);
}

glm::vec3 NavMeshAgent::Destination() const {
  if (link_.world) return link_.world->Destination(*this);
  // An unattached component has no object to ask for a position, so it answers with the origin.
  return Attached() ? Object().Position() : glm::vec3(0.0f);
}

void NavMeshAgent::ResetPath() {
  if (link_.world) link_.world->ResetPath(*this);
}

bool NavMeshAgent::Warp(const glm::vec3& position) { return link_.world && link_.world->Warp(*this, position); }

float NavMeshAgent::RemainingDistance() const { return link_.world ? link_.world->RemainingDistance(*this) : 0.0f; }

bool NavMeshAgent::PathPending() const { return link_.world && link_.world->PathPending(*this); }

bool NavMeshAgent::HasPath() const { return link_.world && link_.world->HasPath(*this); }

NavPathStatus NavMeshAgent::PathStatus() const {
  return link_.world ? link_.world->PathStatus(*this) : NavPathStatus::Invalid;
}

glm::vec3 NavMeshAgent::Velocity() const { return link_.world ? link_.world->Velocity(*this) : glm::vec3(0.0f); }

bool NavMeshAgent::IsOnNavMesh() const { return link_.world && link_.world->IsOnNavMesh(*this); }

}  // namespace engine::navigation
