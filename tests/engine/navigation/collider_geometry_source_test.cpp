// ColliderGeometrySource: the bake takes the physics world's colliders marked walkable (their tops to
// stand on, their sides to go around) and nothing else: unmarked bodies and triggers leave no mark.

#include "engine/navigation/collider_geometry_source.h"

#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "nav_world.h"

namespace {

using engine::physics::BoxCollider;

class ColliderGeometrySourceTest : public nav_test::NavWorld {
 protected:
  ColliderGeometrySourceTest() {
    physics.Install(runtime);
    navigation.AddGeometrySource(source);
  }
  ~ColliderGeometrySourceTest() override { navigation.RemoveGeometrySource(source); }

  BoxCollider& Box(glm::vec3 center, glm::vec3 size, bool walkable, bool trigger = false) {
    auto& box = runtime.CreateObject("box").AddComponent<BoxCollider>();
    box.Object().localPosition = center;
    box.size = size;
    box.walkable = walkable;
    box.isTrigger = trigger;
    return box;
  }
  bool WalkableAt(glm::vec3 point) const {
    glm::vec3 onMesh;
    return navigation.SamplePosition(point, {0.05f, 0.3f, 0.05f}, onMesh);
  }

  engine::physics::PhysicsWorld physics;
  engine::navigation::ColliderGeometrySource source{physics};
};

TEST_F(ColliderGeometrySourceTest, WalkableCollidersAreGroundAndBlockWhereTheyStandUp) {
  Box({0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f}, true);  // the floor, top at y = 0
  Box({3.0f, 1.0f, 0.0f}, {1.0f, 2.0f, 8.0f}, true);     // a wall across the way
  Bake();
  EXPECT_TRUE(WalkableAt({-5.0f, 0.0f, 0.0f}));
  EXPECT_FALSE(WalkableAt({3.0f, 0.0f, 0.0f})) << "the floor under the wall is blocked";

  // An agent sent through the wall walks around it.
  engine::navigation::NavMeshAgent& agent = Agent("walker", {0.0f, 0.0f, 0.0f});
  agent.SetDestination({6.0f, 0.0f, 0.0f});
  ASSERT_TRUE(StepUntil(
      [&] {
        return nav_test::Flat(agent.Object().localPosition, {6.0f, 0.0f, 0.0f}) < 0.3f;
      },
      60 * 20));
  EXPECT_EQ(Errors(), 0);
}

TEST_F(ColliderGeometrySourceTest, UnmarkedBodiesAndTriggersAreNotBaked) {
  Box({0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f}, true);
  Box({3.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, false);        // a character's body, say
  Box({-3.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, true, true);  // a trigger volume, even marked
  Bake();
  EXPECT_TRUE(WalkableAt({3.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(WalkableAt({-3.0f, 0.0f, 0.0f}));
}

TEST_F(ColliderGeometrySourceTest, NoWalkableColliderMeansNoMesh) {
  Box({0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f}, false);
  auto& surface = runtime.CreateObject("surface").AddComponent<engine::navigation::NavMeshSurface>();
  surface.Bake();
  EXPECT_FALSE(WalkableAt({0.0f, 0.0f, 0.0f}));
}

}  // namespace
