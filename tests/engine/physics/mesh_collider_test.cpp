// MeshCollider: what makes a mesh usable, and its triangles in world space.

#include "engine/physics/mesh_collider.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <limits>

#include "physics_test_world.h"

namespace physics_test {
namespace {

using engine::physics::MeshCollider;
using testing::HasSubstr;

// `Problem` returns the message and writes the position of the offending entry in `triangles`. In
// the fourth case the bad index 3 is entry 5, and 5 / 3 gives triangle 1.
TEST(MeshColliderProblem, NamesWhatIsWrongAndWhere) {
  struct Case {
    std::vector<glm::vec3> vertices;
    std::vector<int> triangles;
    std::size_t element;
    const char* message;  // empty: usable
  };
  // Expected when no single entry is to blame: a usable mesh, an empty list or a count that does
  // not divide by three.
  constexpr std::size_t kWhole = std::numeric_limits<std::size_t>::max();
  const std::vector<glm::vec3> three = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  const Case cases[] = {
      {three, {0, 2, 1}, kWhole, ""},
      {three, {}, kWhole, "the mesh has no triangles"},
      {three, {0, 2, 1, 0}, kWhole, "4 triangle indices: a triangle list needs three per triangle"},
      {three, {0, 2, 1, 1, 2, 3}, 5, "triangle 1 names vertex 3, but the vertices are numbered 0 to 2"},
      {three, {0, -1, 1}, 1, "triangle 0 names vertex -1"},
      {{}, {0, 1, 2}, 0, "triangle 0 names vertex 0, but the mesh has no vertices"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    MeshCollider mesh;
    mesh.vertices = c.vertices;
    mesh.triangles = c.triangles;
    // Starts at 0, so the cases expecting `kWhole` also prove that `Problem` writes it.
    std::size_t element = 0;
    const std::string problem = mesh.Problem(&element);
    // Every string contains the empty one, so a usable mesh needs an exact comparison.
    if (std::string(c.message).empty()) {
      EXPECT_EQ(problem, "");
    } else {
      EXPECT_THAT(problem, HasSubstr(c.message));
    }
    EXPECT_EQ(element, c.element);
  }
}

TEST_F(PhysicsTest, AMeshsTrianglesFollowItsObjectAndKeepTheirWinding) {
  auto& mesh = Place("Mesh", {10, 0, 0}).AddComponent<MeshCollider>();
  mesh.Object().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));  // +x becomes -z
  mesh.Object().localScale = {2, 2, 2};
  // No triangle names the fourth vertex, so it must not turn up in the output.
  mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {5, 5, 5}};
  mesh.triangles = {0, 2, 1};
  std::vector<glm::vec3> triangles;
  mesh.AppendWorldTriangles(triangles);
  ASSERT_EQ(triangles.size(), 3u);
  ExpectNear(triangles[0], {10, 0, 0});
  // Vertex 2 comes second, as the index list has it: (0, 0, 1) is scaled to (0, 0, 2), turned to
  // (2, 0, 0), then moved by 10 along x.
  ExpectNear(triangles[1], {12, 0, 0});
  ExpectNear(triangles[2], {10, 0, -2});
  // Wound counter-clockwise seen from above, it faces up.
  EXPECT_GT(glm::cross(triangles[1] - triangles[0], triangles[2] - triangles[0]).y, 0.0f);

  // Index 9 is past the four vertices. The whole mesh then adds nothing, not even the corners that
  // are valid.
  mesh.triangles = {0, 2, 9};
  triangles.clear();
  mesh.AppendWorldTriangles(triangles);
  EXPECT_TRUE(triangles.empty());
}

}  // namespace
}  // namespace physics_test
