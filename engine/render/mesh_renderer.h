#pragma once
// MeshRenderer: draws a primitive shape at its object's pose. It is scene state only: headless runs
// keep it, the window's renderer draws it.

#include <glm/glm.hpp>
#include <string>

#include "engine/core/component.h"

namespace engine::render {

enum class PrimitiveShape { Box, Sphere, Capsule, Cylinder, Plane };

class MeshRenderer : public Component {
 public:
  PrimitiveShape primitive = PrimitiveShape::Box;
  /// Extents of the shape's bounding box in the object's local units: a box's size, a sphere's
  /// diameters, a capsule's or cylinder's (diameter, height, diameter), a plane's (x, -, z).
  glm::vec3 size{1.0f, 1.0f, 1.0f};
  /// Where the shape's centre sits in the object's local space.
  glm::vec3 center{0.0f, 0.0f, 0.0f};
  /// RGBA, 0..1; multiplies the texture when there is one.
  glm::vec4 color{0.8f, 0.8f, 0.8f, 1.0f};
  /// Image asset path ("textures/floor.png"); empty draws the plain colour.
  std::string texture;
  /// How many times the texture repeats across each face.
  float textureTiling = 1.0f;
  bool castShadows = true;
};

}  // namespace engine::render
