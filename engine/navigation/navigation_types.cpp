/*
 * Binds the navigation components' members to the names and value ranges the content registry
 * works with, and exposes a few methods by name. Agents and surfaces also get a callback that
 * reports their running state as JSON. The callbacks take the component as const and query it
 * afresh on each call, and they fall back to plain defaults where a value needs an attached
 * component.
 */
#include "engine/navigation/navigation_types.h"

#include <cmath>

#include "engine/content/field_writer.h"
#include "engine/content/registry.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_box.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/navigation/navigation_world.h"

namespace engine::navigation {
namespace {

using engine::content::Between;

using engine::content::WriteFloat;

// The braces build a JSON array of three elements, in the order x, y, z.
nlohmann::json VectorJson(const glm::vec3& v) { return {WriteFloat(v.x), WriteFloat(v.y), WriteFloat(v.z)}; }

// Invalid leaves the switch to share the final return, so a value outside the enum also gets a
// valid string. There is no default case, so a compiler can warn when a new status is not handled.
const char* StatusName(NavPathStatus status) {
  switch (status) {
    case NavPathStatus::Complete: return "Complete";
    case NavPathStatus::Partial: return "Partial";
    case NavPathStatus::Invalid: break;
  }
  return "Invalid";
}

}  // namespace

// The upper ends for an agent's radius, speed and acceleration (10, 50 and 1000) stay within what
// NavigationWorld admits to its crowd (10, 1000 and 1000).
void RegisterNavigationTypes(engine::content::Registry& registry) {
  registry.AddComponent<NavMeshAgent>("NavMeshAgent")
      .Field("speed", &NavMeshAgent::speed, Between(0, 50))
      .Field("angularSpeed", &NavMeshAgent::angularSpeed, Between(0, 3600))
      .Field("acceleration", &NavMeshAgent::acceleration, Between(0, 1000))
      .Field("stoppingDistance", &NavMeshAgent::stoppingDistance, Between(0, 100))
      .Field("radius", &NavMeshAgent::radius, Between(0.01, 10))
      .Field("height", &NavMeshAgent::height, Between(0.01, 20))
      .Field("autoBraking", &NavMeshAgent::autoBraking)
      .Field("updateRotation", &NavMeshAgent::updateRotation)
      .Field("isStopped", &NavMeshAgent::isStopped)
      .Method("ResetPath", &NavMeshAgent::ResetPath)
      .LiveState([](const NavMeshAgent& a, nlohmann::json& out) {
        // Kept in a local because it is used twice and may cost a path search. The world answers
        // infinity while a path is pending and 0 without a destination.
        const float remaining = a.RemainingDistance();
        // JSON has no infinity: an unknown length reads null.
        out["remainingDistance"] = std::isfinite(remaining) ? WriteFloat(remaining) : nlohmann::json();
        out["pathPending"] = a.PathPending();
        out["hasPath"] = a.HasPath();
        out["pathStatus"] = StatusName(a.PathStatus());
        out["isOnNavMesh"] = a.IsOnNavMesh();
        // Without a target the world answers with the object's position, so an agent that is not
        // attached reports the origin instead of asking.
        out["destination"] = VectorJson(a.Attached() ? a.Destination() : glm::vec3(0.0f));
        out["velocity"] = VectorJson(a.Velocity());
      });
  registry.AddComponent<NavMeshSurface>("NavMeshSurface")
      .Field("agentRadius", &NavMeshSurface::agentRadius, Between(0, 10))
      .Field("agentHeight", &NavMeshSurface::agentHeight, Between(0.01, 20))
      .Field("maxClimb", &NavMeshSurface::maxClimb, Between(0, 10))
      .Field("maxSlope", &NavMeshSurface::maxSlope, Between(0, 90))
      .Field("cellSize", &NavMeshSurface::cellSize, Between(0.05, 5))
      .Field("cellHeight", &NavMeshSurface::cellHeight, Between(0.01, 5))
      .Method("Bake", &NavMeshSurface::Bake)
      .Order(NavMeshSurface::kExecutionOrder)
      .LiveState([](const NavMeshSurface& s, nlohmann::json& out) {
        const NavMeshBakeResult& bake = s.LastBake();
        // Both tests are needed: a mesh that baked but failed to load comes back together with an
        // error. It then reads as not baked, though its polygon count is still shown.
        out["baked"] = bake.mesh != nullptr && bake.error.empty();
        out["polygonCount"] = bake.mesh ? bake.mesh->polygonCount : 0;
        // The source below tests fromFile before fromCache, because a mesh the cache found on disk
        // has both set.
        out["bakeError"] = bake.error;
        // Where the mesh came from, and how many bakes the world has handed to Recast in this run.
        out["bakedFrom"] = !bake.mesh ? "" : bake.fromFile ? "file" : bake.fromCache ? "memory" : "recast";
        // The runtime is reached only when attached, and a runtime without a navigation world
        // counts 0 bakes.
        const NavigationWorld* world = s.Attached() ? s.GetRuntime().Module<NavigationWorld>() : nullptr;
        out["recastBakes"] = world ? world->RecastBakes() : 0;
      });
  registry.AddComponent<NavMeshBox>("NavMeshBox")
      .Field("center", &NavMeshBox::center, Between(-1000, 1000))
      .Field("size", &NavMeshBox::size, Between(0, 1000))
      .Field("walkable", &NavMeshBox::walkable);
}

}  // namespace engine::navigation
