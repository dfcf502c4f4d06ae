#pragma once
// Camera: a view of the scene from its object's pose, looking along +z. The window draws the main
// camera; headless runs keep it as scene state.

#include "engine/core/component.h"

namespace engine {

class Runtime;

class Camera : public Component {
 public:
  /// Vertical field of view in degrees.
  float fieldOfView = 60.0f;
  /// Near and far clipping distances, world units; 0 < near < far.
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;

  /// The main camera: the first enabled camera on an active object tagged "MainCamera" (loaded scene
  /// first, then the persistent one), or null.
  static Camera* Main(const Runtime& runtime);
};

}  // namespace engine
