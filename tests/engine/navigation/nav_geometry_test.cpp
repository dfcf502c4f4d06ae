// NavGeometry and AppendBoxTriangles: boxes come out as closed, outward-wound triangles.

#include "engine/navigation/nav_geometry.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace {

using engine::navigation::AppendBoxTriangles;

// Mirroring turns the winding of each triangle round, so that case fails unless the corner order
// is swapped to make up for it.
TEST(NavGeometry, BoxTrianglesFaceOutwardUnderAnyTransform) {
  struct Case {
    const char* what;
    glm::mat4 transform;
  };
  const glm::mat4 turned = glm::rotate(glm::translate(glm::mat4(1.0f), {3.0f, 1.0f, -2.0f}), 0.7f, {0.3f, 1.0f, 0.2f});
  const Case cases[] = {
      {"identity", glm::mat4(1.0f)},
      {"moved and turned", turned},
      {"scaled", glm::scale(glm::mat4(1.0f), {2.0f, 0.5f, 3.0f})},
      {"mirrored", glm::scale(turned, {-1.0f, 1.0f, 1.0f})},
  };
  const glm::vec3 center{0.5f, 0.25f, -1.0f};
  const glm::vec3 size{2.0f, 1.0f, 4.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<glm::vec3> triangles{glm::vec3(9.0f)};  // appended after what is there
    AppendBoxTriangles(c.transform, center, size, triangles);
    // The one point already there, plus 6 faces of 2 triangles with 3 corners each.
    ASSERT_EQ(triangles.size(), 1u + 36u);
    const glm::vec3 middle = glm::vec3(c.transform * glm::vec4(center, 1.0f));
    float topArea = 0.0f;
    // Starts at 1 to step over that first point.
    for (std::size_t i = 1; i < triangles.size(); i += 3) {
      // The cross product gives the normal from the winding. A box is convex, so a face is wound
      // outward exactly when its normal points away from the middle.
      const glm::vec3 n = glm::cross(triangles[i + 1] - triangles[i], triangles[i + 2] - triangles[i]);
      const glm::vec3 centroid = (triangles[i] + triangles[i + 1] + triangles[i + 2]) / 3.0f;
      EXPECT_GT(glm::dot(n, centroid - middle), 0.0f) << "triangle " << i / 3 << " faces inward";
      // Unturned, only the top face has a normal pointing up. Half the normal's length is the
      // triangle's area, and the two top triangles together must cover 2 x 4 = 8.
      if (c.transform == glm::mat4(1.0f) && n.y > 0.0f) topArea += glm::length(n) / 2.0f;
    }
    if (c.transform == glm::mat4(1.0f)) {
      EXPECT_FLOAT_EQ(topArea, size.x * size.z);
    }
  }
}

// Each Add appends to what is there: the source gives 3 walkable and 6 obstacle points, so adding
// it twice gives 6 and 12. Clear has to empty both lists.
TEST(NavGeometry, GathersFromSourcesAndClears) {
  struct Source : engine::navigation::NavGeometrySource {
    void CollectWalkable(std::vector<glm::vec3>& out) const override { out.insert(out.end(), 3, glm::vec3(1.0f)); }
    void CollectObstacles(std::vector<glm::vec3>& out) const override { out.insert(out.end(), 6, glm::vec3(2.0f)); }
  } source;
  engine::navigation::NavGeometry geometry;
  EXPECT_TRUE(geometry.Empty());
  geometry.Add(source);
  geometry.Add(source);
  EXPECT_EQ(geometry.walkable.size(), 6u);
  EXPECT_EQ(geometry.obstacles.size(), 12u);
  geometry.Clear();
  EXPECT_TRUE(geometry.Empty());
}

}  // namespace
