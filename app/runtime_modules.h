#pragma once
// RuntimeModules: the engine services a game run installs in its runtime: input, the physics world
// (with the content's collision layers) and the navigation world, which bakes from the physics world's
// walkable colliders. Declare it before the runtime and install it right after creating the runtime:
// the runtime's last objects still reach the modules as they go.
//
//   app::RuntimeModules modules(library.Layers());
//   engine::Runtime runtime(...);
//   modules.Install(runtime);

#include "engine/core/layer_table.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/navigation/collider_geometry_source.h"
#include "engine/navigation/navigation_world.h"
#include "engine/physics/physics_world.h"

namespace app {

struct RuntimeModules {
  explicit RuntimeModules(engine::LayerTable layers) : physics(std::move(layers)) {
    navigation.AddGeometrySource(colliders);
  }
  RuntimeModules(const RuntimeModules&) = delete;
  RuntimeModules& operator=(const RuntimeModules&) = delete;
  ~RuntimeModules() { navigation.RemoveGeometrySource(colliders); }

  void Install(engine::Runtime& runtime) {
    input.UseTime(runtime.GetTime());
    runtime.Provide(&input);
    physics.Install(runtime);
    navigation.Install(runtime);
  }

  engine::input::Input input;
  engine::physics::PhysicsWorld physics;
  engine::navigation::NavigationWorld navigation;
  engine::navigation::ColliderGeometrySource colliders{physics};
};

}  // namespace app
