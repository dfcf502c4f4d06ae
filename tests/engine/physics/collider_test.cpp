// Colliders: their world volumes from pose and scale, and their surfaces as outward triangles for
// baking navigation.

#include "engine/physics/collider.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/quaternion.hpp>

#include "physics_test_world.h"

namespace physics_test {
namespace {

using engine::physics::ColliderVolume;
using Kind = ColliderVolume::Kind;

/// Sums the triangles' areas and checks each one faces away from `middle` (true of a convex volume).
float OutwardArea(const std::vector<glm::vec3>& triangles, const glm::vec3& middle) {
  // Corners come in threes with no index list, so a count that is not a multiple of three means a
  // broken triangle.
  EXPECT_EQ(triangles.size() % 3, 0u);
  float area = 0.0f;
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
    // The cross product points to the side from which the corners run counter-clockwise, and its
    // length is twice the triangle's area. A triangle of no area gives a zero vector, so it fails
    // the strict check below too.
    const glm::vec3 n = glm::cross(triangles[i + 1] - triangles[i], triangles[i + 2] - triangles[i]);
    const glm::vec3 centroid = (triangles[i] + triangles[i + 1] + triangles[i + 2]) / 3.0f;
    EXPECT_GT(glm::dot(n, centroid - middle), 0.0f) << "triangle " << i / 3 << " faces inward";
    area += 0.5f * glm::length(n);
  }
  return area;
}

// One collider and the volume it should report. `make` has to name its object "It", and a parent
// "Parent", because the loop finds them by those names to destroy them between cases.
struct VolumeCase {
  const char* what;
  std::function<engine::physics::Collider&(PhysicsTest&)> make;
  ColliderVolume expected;
  float area;  // of the surface; curved ones are approximated from below
  float areaTolerance;
};

TEST_F(PhysicsTest, VolumesFollowPoseAndScaleAndTheirTrianglesFaceOut) {
  const glm::quat yaw = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  const float pi = glm::pi<float>();
  const VolumeCase cases[] = {
      {"box",
       [&](PhysicsTest& t) -> engine::physics::Collider& {
         // Size times scale is {2, 2, 12}, so the half extents are {1, 1, 6}. The centre offset
         // (1, 0, 0) turns with the box to (0, 0, -1), which moves the middle from z = 3 to z = 2.
         auto& box = t.Box("It", {1, 2, 3}, {2, 4, 6});
         box.center = {1, 0, 0};
         box.Object().localRotation = yaw;  // its x axis now along -z
         box.Object().localScale = {1, 0.5f, 2};
         return box;
       },
       {Kind::Box, {1, 2, 2}, yaw, {1, 1, 6}, 0, 0, {1, 1, 1}},
       2 * (2 * 2 + 2 * 12 + 2 * 12),
       1e-3f},
      {"sphere under a scaled parent",
       [&](PhysicsTest& t) -> engine::physics::Collider& {
         auto& parent = t.Place("Parent", {0, 10, 0});
         parent.localScale = {2, 3, 1};
         auto& sphere = t.Sphere("It", {1, 0, 0}, 0.5f);
         // Passing false keeps (1, 0, 0) as the local position, so the parent's scale carries it
         // to x = 2 and its position to y = 10. The radius takes the largest scale: 0.5 * 3 = 1.5.
         sphere.Object().SetParent(&parent, false);
         return sphere;
       },
       {Kind::Sphere, {2, 10, 0}, {1, 0, 0, 0}, {0, 0, 0}, 1.5f, 0, {1, 1, 1}},
       4 * pi * 1.5f * 1.5f,
       0.06f},
      {"capsule",
       [&](PhysicsTest& t) -> engine::physics::Collider& {
         auto& c = t.Place("It", {0, 0, 0}).AddComponent<engine::physics::CapsuleCollider>();
         c.center = {0, 1, 0};
         c.height = 3.0f;
         // The wider of the x and z scales doubles the radius to 1. The caps then use 2 of the
         // height of 3, leaving a straight part of 1, half of it 0.5.
         c.Object().localScale = {2, 1, 1};
         return c;
       },
       {Kind::Capsule, {0, 1, 0}, {1, 0, 0, 0}, {0, 0, 0}, 1.0f, 0.5f, {1, 1, 1}},
       4 * pi + 2 * pi * 1.0f,
       0.06f},
      {"short capsule is a sphere",
       [&](PhysicsTest& t) -> engine::physics::Collider& {
         auto& c = t.Place("It", {0, 0, 0}).AddComponent<engine::physics::CapsuleCollider>();
         // Shorter than its own diameter of 1, so the straight part is held at zero instead of
         // going negative.
         c.height = 0.5f;
         return c;
       },
       {Kind::Capsule, {0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0}, 0.5f, 0.0f, {1, 1, 1}},
       pi,
       0.06f},
      {"character stays upright",
       [&](PhysicsTest& t) -> engine::physics::Collider& {
         auto& c = t.Character("It", {0, 0, 0});
         // The tilt swings the centre, 1 above the feet, round to (0, cos 30, sin 30), but the
         // expected rotation stays the identity.
         c.Object().localRotation = glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0));
         return c;
       },
       {Kind::Capsule,
        {0, std::cos(glm::radians(30.0f)), std::sin(glm::radians(30.0f))},
        {1, 0, 0, 0},
        {0, 0, 0},
        0.5f,
        0.5f,
        {1, 1, 1}},
       pi + 2 * pi * 0.5f,
       0.06f},
  };
  for (const VolumeCase& c : cases) {
    SCOPED_TRACE(c.what);
    engine::physics::Collider& collider = c.make(*this);
    const ColliderVolume v = collider.Volume();
    EXPECT_EQ(v.kind, c.expected.kind);
    ExpectNear(v.center, c.expected.center);
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(v.rotation, c.expected.rotation)), 1.0f, 1e-5f);
    ExpectNear(v.halfExtents, c.expected.halfExtents);
    EXPECT_NEAR(v.radius, c.expected.radius, 1e-5f);
    EXPECT_NEAR(v.halfHeight, c.expected.halfHeight, 1e-5f);

    std::vector<glm::vec3> triangles;
    collider.AppendWorldTriangles(triangles);
    EXPECT_FALSE(triangles.empty());
    // The tolerance is a fraction of the area. The total shows up missing or doubled triangles,
    // which the point checks below would pass.
    EXPECT_NEAR(OutwardArea(triangles, v.center), c.area, c.area * c.areaTolerance);
    for (const glm::vec3& p : triangles) {
      // Every point lies on the surface: in a box, on a face; on a capsule, its radius from the core.
      const glm::vec3 local = glm::inverse(v.rotation) * (p - v.center);
      if (v.kind == Kind::Box) {
        // Scaled by the half extents, a point on a face has a largest component of exactly 1;
        // inside it is less, outside more.
        const glm::vec3 out = glm::abs(local) / v.halfExtents;
        EXPECT_NEAR(std::max({out.x, out.y, out.z}), 1.0f, 1e-4f);
      } else {
        // The nearest point on the capsule's middle segment. With a half height of 0 it is the
        // centre, so spheres share this branch.
        const glm::vec3 core(0.0f, std::clamp(local.y, -v.halfHeight, v.halfHeight), 0.0f);
        EXPECT_NEAR(glm::length(local - core), v.radius, 1e-4f);
      }
    }
    for (const char* name : {"It", "Parent"})
      if (engine::SceneObject* object = runtime.Find(name)) runtime.Destroy(*object);
    Steps(1);
  }
}

TEST_F(PhysicsTest, TrianglesAreAppendedToWhatIsThere) {
  auto& box = Box("Box", {0, 0, 0}, {1, 1, 1});
  std::vector<glm::vec3> triangles(3, glm::vec3(7.0f));
  box.AppendWorldTriangles(triangles);
  // A box gives two triangles for each of its six faces, 36 corners after the 3 already there.
  EXPECT_EQ(triangles.size(), 3u + 12u * 3u);
  EXPECT_EQ(triangles[0], glm::vec3(7.0f));

  // With no object there is no pose to place it by, so it must add nothing and the count stays at
  // 39.
  engine::physics::BoxCollider loose;  // on no object
  loose.AppendWorldTriangles(triangles);
  EXPECT_EQ(triangles.size(), 3u + 12u * 3u);
}

}  // namespace
}  // namespace physics_test
