#pragma once
// Unit primitives as vertex lists (position, normal, uv), centred at the origin: a box of side 1, a
// sphere and a cylinder of diameter 1 and height 1, a plane of side 1 facing +y, and a capsule of
// diameter 1 whose straight part is `straight` long.

#include <glm/glm.hpp>
#include <vector>

namespace engine::render {

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
};

std::vector<MeshVertex> BoxVertices();
std::vector<MeshVertex> PlaneVertices();
std::vector<MeshVertex> SphereVertices(int rings = 16, int segments = 24);
std::vector<MeshVertex> CylinderVertices(int segments = 24);
std::vector<MeshVertex> CapsuleVertices(float straight, int rings = 8, int segments = 20);

}  // namespace engine::render
