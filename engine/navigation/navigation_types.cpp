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

using engine::content::WriteFloat;

nlohmann::json VectorJson(const glm::vec3& v) { return {WriteFloat(v.x), WriteFloat(v.y), WriteFloat(v.z)}; }

const char* StatusName(NavPathStatus status) {
  switch (status) {
    case NavPathStatus::Complete: return "Complete";
    case NavPathStatus::Partial: return "Partial";
    case NavPathStatus::Invalid: break;
  }
  return "Invalid";
}

}  // namespace

void RegisterNavigationTypes(engine::content::Registry& registry) {
  registry.AddComponent<NavMeshAgent>("NavMeshAgent")
      .Field("speed", &NavMeshAgent::speed)
      .Field("angularSpeed", &NavMeshAgent::angularSpeed)
      .Field("acceleration", &NavMeshAgent::acceleration)
      .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
      .Field("radius", &NavMeshAgent::radius)
      .Field("height", &NavMeshAgent::height)
      .Field("autoBraking", &NavMeshAgent::autoBraking)
      .Field("updateRotation", &NavMeshAgent::updateRotation)
      .Field("isStopped", &NavMeshAgent::isStopped)
      .Method("ResetPath", &NavMeshAgent::ResetPath)
      .LiveState([](const NavMeshAgent& a, nlohmann::json& out) {
        const float remaining = a.RemainingDistance();
        // JSON has no infinity: an unknown length reads null.
        out["remainingDistance"] = std::isfinite(remaining) ? WriteFloat(remaining) : nlohmann::json();
        out["pathPending"] = a.PathPending();
        out["hasPath"] = a.HasPath();
        out["pathStatus"] = StatusName(a.PathStatus());
        out["isOnNavMesh"] = a.IsOnNavMesh();
        out["destination"] = VectorJson(a.Attached() ? a.Destination() : glm::vec3(0.0f));
        out["velocity"] = VectorJson(a.Velocity());
      });
  registry.AddComponent<NavMeshSurface>("NavMeshSurface")
      .Field("agentRadius", &NavMeshSurface::agentRadius)
      .Field("agentHeight", &NavMeshSurface::agentHeight)
      .Field("maxClimb", &NavMeshSurface::maxClimb)
      .Field("maxSlope", &NavMeshSurface::maxSlope)
      .Field("cellSize", &NavMeshSurface::cellSize)
      .Field("cellHeight", &NavMeshSurface::cellHeight)
      .Method("Bake", &NavMeshSurface::Bake)
      .Order(NavMeshSurface::kExecutionOrder)
      .LiveState([](const NavMeshSurface& s, nlohmann::json& out) {
        const NavMeshBakeResult& bake = s.LastBake();
        out["baked"] = bake.mesh != nullptr && bake.error.empty();
        out["polygonCount"] = bake.mesh ? bake.mesh->polygonCount : 0;
        out["bakeError"] = bake.error;
        // Where the mesh came from, and how many bakes the world has handed to Recast in this run.
        out["bakedFrom"] = !bake.mesh ? "" : bake.fromFile ? "file" : bake.fromCache ? "memory" : "recast";
        const NavigationWorld* world = s.Attached() ? s.GetRuntime().Module<NavigationWorld>() : nullptr;
        out["recastBakes"] = world ? world->RecastBakes() : 0;
      });
  registry.AddComponent<NavMeshBox>("NavMeshBox")
      .Field("center", &NavMeshBox::center)
      .Field("size", &NavMeshBox::size)
      .Field("walkable", &NavMeshBox::walkable);
}

}  // namespace engine::navigation
