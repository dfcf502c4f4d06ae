#pragma once
// NavMeshSurface: bakes the navigation mesh of its scene when the scene loads, from the NavMeshBox
// components in the scene and the geometry sources added to the navigation world, and loads it into
// the world. It bakes in its first frame, after the other components' first frames (so level pieces
// shown or spawned there are in) and before the first tick; baking the same geometry again (a level
// restarted) comes from the world's cache. When the surface goes, its mesh goes with it.

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/navigation/nav_mesh_bake.h"
#include "engine/navigation/nav_mesh_settings.h"

namespace engine::navigation {

class NavMeshSurface : public Component {
 public:
  /// Its execution order (lower runs first), given by RegisterNavigationTypes: late, so that its first
  /// frame comes after the others'.
  static constexpr int kExecutionOrder = 1000;

  // Authored bake settings; see NavMeshSettings.
  float agentRadius = NavMeshSettings{}.agentRadius;
  float agentHeight = NavMeshSettings{}.agentHeight;
  float maxClimb = NavMeshSettings{}.maxClimb;
  float maxSlope = NavMeshSettings{}.maxSlope;
  float cellSize = NavMeshSettings{}.cellSize;
  float cellHeight = NavMeshSettings{}.cellHeight;

  NavMeshSettings Settings() const;
  /// Gathers the geometry and bakes now (again). Failures are logged and leave the world without this
  /// surface's mesh.
  void Bake();
  /// The outcome of the last Bake.
  const NavMeshBakeResult& LastBake() const { return state_.lastBake; }

 protected:
  void OnEnabled() override;
  void OnFirstFrame() override;
  void OnDisabled() override;

 private:
  // What this surface has done; a copy has done nothing yet.
  struct State {
    NavMeshBakeResult lastBake;
    std::uint32_t meshVersion = 0;  // the world's mesh version once this surface loaded its mesh
    bool loaded = false;
    bool started = false;
    State() = default;
    State(const State&) {}
    State& operator=(const State&) { return *this; }
  };
  State state_;
};

}  // namespace engine::navigation
