#pragma once
// RuntimeModules: the engine services a game run installs in its runtime: input (with the content's
// bindings), the audio groups' volumes (which the game's settings set), the physics world (with the content's collision
// layers) and the navigation world, which bakes from the physics world's walkable colliders. Declare it before the
// runtime and install it right after creating the runtime: the runtime's last objects still reach the modules as they
// go.
//
//   app::RuntimeModules modules(library);
//   engine::Runtime runtime(...);
//   modules.Install(runtime);

#include <cassert>

#include "engine/audio/audio_group_volumes.h"
#include "engine/content/content_library.h"
#include "engine/core/layer_table.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/input/input_bindings.h"
#include "engine/navigation/collider_geometry_source.h"
#include "engine/navigation/navigation_world.h"
#include "engine/physics/physics_world.h"

namespace app {

struct RuntimeModules {
  /// `library` is loaded without errors, with the game's rules (which require its input bindings).
  explicit RuntimeModules(const engine::content::ContentLibrary& library) : physics(library.Layers()) {
    navigation.AddGeometrySource(colliders);
    const auto bindings = library.GetAsset<engine::input::InputBindings>(engine::input::kBindingsFile);
    assert(bindings && "RuntimeModules: no input bindings; load the content with the game's rules first");
    if (bindings) input.UseBindings(*bindings);
  }
  RuntimeModules(const RuntimeModules&) = delete;
  RuntimeModules& operator=(const RuntimeModules&) = delete;
  ~RuntimeModules() { navigation.RemoveGeometrySource(colliders); }

  void Install(engine::Runtime& runtime) {
    input.UseTime(runtime.GetTime());
    runtime.Provide(&input);
    runtime.Provide(&audioGroups);
    physics.Install(runtime);
    navigation.Install(runtime);
  }

  engine::input::Input input;
  engine::AudioGroupVolumes audioGroups;
  engine::physics::PhysicsWorld physics;
  engine::navigation::NavigationWorld navigation;
  engine::navigation::ColliderGeometrySource colliders{physics};
};

}  // namespace app
