/*
 * Gathers a scene's geometry, has the navigation world bake and load it, and withdraws that mesh
 * when the component is disabled. The first frame does the first bake and sets `started`, which
 * lets later enabling bake directly. `state_` remembers what was loaded, so that disabling removes
 * this surface's mesh and no other.
 */
#include "engine/navigation/nav_mesh_surface.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/navigation/nav_geometry.h"
#include "engine/navigation/nav_mesh_box.h"
#include "engine/navigation/navigation_world.h"

namespace engine::navigation {

NavMeshSettings NavMeshSurface::Settings() const {
  // Filled by position, so the order must follow the members of NavMeshSettings.
  return {agentRadius, agentHeight, maxClimb, maxSlope, cellSize, cellHeight};
}

void NavMeshSurface::Bake() {
  NavigationWorld* world = GetRuntime().Module<NavigationWorld>();
  if (!world) {
    state_.lastBake = {};
    state_.lastBake.error = "no navigation world is installed (NavigationWorld::Install(runtime))";
    GetLog().Error(fmt::format("NavMeshSurface on '{}': {}", Object().name, state_.lastBake.error));
    return;
  }
  NavGeometry geometry;
  world->CollectGeometry(geometry);
  for (const auto& object : Object().GetScene().Objects()) {
    if (!object->ActiveInHierarchy()) continue;
    for (const auto& component : object->Components())
      if (const auto* box = dynamic_cast<const NavMeshBox*>(component.get()); box && box->Enabled()) geometry.Add(*box);
  }
  // The error covers both baking and loading, so an empty one means the mesh is in the world.
  state_.lastBake = world->Bake(geometry, Settings());
  state_.loaded = state_.lastBake.error.empty();
  // Read after the bake, because loading raises the version.
  state_.meshVersion = world->MeshVersion();
  if (!state_.loaded)
    GetLog().Error(fmt::format("NavMeshSurface on '{}': the navigation mesh was not baked: {}", Object().name,
                               state_.lastBake.error));
}

void NavMeshSurface::OnEnabled() {
  // The first bake waits for the first frame; enabling the surface again later bakes at once.
  if (state_.started) Bake();
}

void NavMeshSurface::OnFirstFrame() {
  state_.started = true;
  Bake();
}

void NavMeshSurface::OnDisabled() {
  NavigationWorld* world = GetRuntime().Module<NavigationWorld>();
  // If this surface loaded version 3 and the world is now at 4, the mesh has since been replaced
  // or cleared and is left alone.
  if (world && state_.loaded && world->MeshVersion() == state_.meshVersion) world->ClearMesh();
  state_.loaded = false;
}

}  // namespace engine::navigation
