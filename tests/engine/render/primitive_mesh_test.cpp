// The unit primitives the meshes are drawn from: whole triangles, the right size, unit normals that
// point out of the shape, and faces wound counter-clockwise seen from outside (what back-face culling
// keeps).

#include "engine/render/primitive_mesh.h"

#include <gtest/gtest.h>

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace {

using engine::render::MeshVertex;

struct Primitive {
  std::string name;
  std::function<std::vector<MeshVertex>()> make;
  glm::vec3 halfSize;  // half the extent along each axis
};

class PrimitiveMesh : public testing::TestWithParam<Primitive> {};

TEST_P(PrimitiveMesh, TrianglesOfUnitOutwardNormalsWoundToFaceOutAndSizedAsNamed) {
  const Primitive& primitive = GetParam();
  const std::vector<MeshVertex> vertices = primitive.make();
  ASSERT_FALSE(vertices.empty());
  ASSERT_EQ(vertices.size() % 3, 0u);
  glm::vec3 low(1e9f), high(-1e9f);
  for (const MeshVertex& v : vertices) {
    low = glm::min(low, v.position);
    high = glm::max(high, v.position);
    EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
    // Every shape here is convex around the origin: a normal never points back toward the centre.
    if (glm::length(v.position) > 1e-4f) {
      EXPECT_GE(glm::dot(v.normal, v.position), -1e-4f);
    }
  }
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(high[axis], primitive.halfSize[axis], 1e-3f) << "axis " << axis;
    EXPECT_NEAR(low[axis], primitive.halfSize[axis] == 0.0f ? 0.0f : -primitive.halfSize[axis], 1e-3f);
  }
  for (std::size_t i = 0; i < vertices.size(); i += 3) {
    const glm::vec3 face =
        glm::cross(vertices[i + 1].position - vertices[i].position, vertices[i + 2].position - vertices[i].position);
    if (glm::length(face) < 1e-7f) continue;  // a sliver at a pole
    const glm::vec3 normal = vertices[i].normal + vertices[i + 1].normal + vertices[i + 2].normal;
    EXPECT_GT(glm::dot(face, normal), 0.0f) << "triangle " << i / 3 << " is wound inward";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PrimitiveMesh,
    testing::Values(Primitive{"Box", [] { return engine::render::BoxVertices(); }, {0.5f, 0.5f, 0.5f}},
                    Primitive{"Plane", [] { return engine::render::PlaneVertices(); }, {0.5f, 0.0f, 0.5f}},
                    Primitive{"Sphere", [] { return engine::render::SphereVertices(); }, {0.5f, 0.5f, 0.5f}},
                    Primitive{"Cylinder", [] { return engine::render::CylinderVertices(); }, {0.5f, 0.5f, 0.5f}},
                    Primitive{"Capsule", [] { return engine::render::CapsuleVertices(1.0f); }, {0.5f, 1.0f, 0.5f}}),
    [](const testing::TestParamInfo<Primitive>& shape) { return shape.param.name; });

}  // namespace
