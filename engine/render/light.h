#pragma once
// Lights of a scene: one directional light (the sun, shining along its object's forward, +z) that
// casts the shadows, and an ambient light that fills every surface evenly. State only; the window's
// renderer reads them.

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine::render {

class DirectionalLight : public Component {
 public:
  glm::vec3 color{1.0f, 0.96f, 0.88f};  ///< RGB, 0..1
  float intensity = 1.0f;               ///< multiplies color; 0 switches the light off
  bool shadows = true;
};

class AmbientLight : public Component {
 public:
  glm::vec3 color{0.55f, 0.6f, 0.7f};  ///< RGB, 0..1
  float intensity = 0.45f;
};

}  // namespace engine::render
