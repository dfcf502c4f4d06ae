/*
 * Holds a cache of parent poses to the results of the scene objects' own calls. The first test
 * reads and writes children of a nested, scaled parent and a root object through one cache and
 * compares each component exactly. The second fills a cache by reading a child, moves the parent
 * or grandparent through that same cache, and checks that later reads and writes below it use the
 * new pose. The objects live in the runtime of the shared test world.
 */
#include "engine/math/parent_pose_cache.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/core/test_world.h"

namespace engine_test {
namespace {

using ParentPoseCache = World;

// Exactly equal, not near: a loop through the cache must leave every pose as the object's own calls would.
void ExpectSame(const glm::vec3& a, const glm::vec3& b) {
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.z, b.z);
}
// Compares component by component, so a quaternion and its negative differ here although they turn
// alike.
void ExpectSame(const glm::quat& a, const glm::quat& b) {
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.z, b.z);
  EXPECT_EQ(a.w, b.w);
}

TEST_F(ParentPoseCache, ReadsAndWritesUnderAParentAsTheObjectsOwnCalls) {
  // A squad turned, scaled and moved, under a group that is moved and turned too; and a root object.
  engine::SceneObject& group = runtime.CreateObject("Group");
  group.localPosition = {3.0f, 0.5f, -7.0f};
  group.localRotation = glm::angleAxis(0.3f, glm::normalize(glm::vec3(0.2f, 1.0f, 0.1f)));
  engine::SceneObject& squad = runtime.CreateObject("Squad");
  squad.SetParent(&group, false);
  squad.localPosition = {-1.3f, 0.0f, 2.7f};
  squad.localRotation = glm::angleAxis(1.1f, glm::vec3(0.0f, 1.0f, 0.0f));
  // The uneven scale matters: a world position written to a child has to be undone through move,
  // turn and scale in the right order to give the same local position.
  squad.localScale = {1.5f, 0.75f, 1.25f};
  engine::SceneObject& loner = runtime.CreateObject("Loner");
  loner.localPosition = {4.0f, 0.0f, 1.0f};
  std::vector<engine::SceneObject*> objects;
  for (int i = 0; i < 4; ++i) {
    engine::SceneObject& enemy = runtime.CreateObject("Enemy " + std::to_string(i));
    enemy.SetParent(&squad, false);
    enemy.localPosition = {0.37f * static_cast<float>(i), 0.1f, -0.91f * static_cast<float>(i)};
    enemy.localRotation = glm::angleAxis(0.7f * static_cast<float>(i), glm::vec3(0.0f, 1.0f, 0.0f));
    objects.push_back(&enemy);
  }
  // The root object comes last, so the cache meets an object without a parent after it has worked
  // under the squad.
  objects.push_back(&loner);

  // The full name is needed, as the short one means the fixture here. One cache serves all the
  // objects, so the later enemies can be answered from what was kept for the first.
  engine::math::ParentPoseCache poses;
  const glm::vec3 target{5.5f, 0.25f, -3.125f};
  const glm::quat heading = glm::angleAxis(-0.4f, glm::vec3(0.0f, 1.0f, 0.0f));
  for (engine::SceneObject* object : objects) {
    SCOPED_TRACE(object->name);
    ExpectSame(poses.Position(*object), object->Position());
    ExpectSame(poses.Rotation(*object), object->Rotation());
    ExpectSame(poses.Forward(*object), object->Forward());

    // Each write through the cache against the same write by the object itself, from the same start.
    const glm::vec3 startPosition = object->localPosition;
    const glm::quat startRotation = object->localRotation;
    // Runs the write through the cache, notes the local pose, goes back to the start and lets the
    // object do the same write. The start is restored at the end too, so the next kind of write
    // begins from the same pose. These objects have no children, so resetting their fields
    // directly changes no parent pose.
    const auto expectWrite = [&](auto throughCache, auto own) {
      throughCache();
      const glm::vec3 position = object->localPosition;
      const glm::quat rotation = object->localRotation;
      object->localPosition = startPosition;
      object->localRotation = startRotation;
      own();
      ExpectSame(position, object->localPosition);
      ExpectSame(rotation, object->localRotation);
      object->localPosition = startPosition;
      object->localRotation = startRotation;
    };
    expectWrite([&] { poses.SetPosition(*object, target); }, [&] { object->SetPosition(target); });
    expectWrite([&] { poses.SetRotation(*object, heading); }, [&] { object->SetRotation(heading); });
    expectWrite([&] { poses.SetPositionAndRotation(*object, target, heading); },
                [&] { object->SetPositionAndRotation(target, heading); });
  }
}

TEST_F(ParentPoseCache, AWriteThatMovesTheParentReadIsFollowed) {
  // An agent whose object is the parent (or grandparent) of another's: writing it moves the other.
  engine::SceneObject& carrier = runtime.CreateObject("Carrier");
  engine::SceneObject& deck = runtime.CreateObject("Deck");
  deck.SetParent(&carrier, false);
  deck.localPosition = {0.0f, 1.0f, 0.0f};
  engine::SceneObject& rider = runtime.CreateObject("Rider");
  rider.SetParent(&deck, false);
  rider.localPosition = {1.0f, 0.0f, 0.0f};
  engine::SceneObject& other = runtime.CreateObject("Other");
  other.SetParent(&deck, false);

  // The parent is moved first, then the grandparent, each with a new cache.
  for (engine::SceneObject* moved : {&deck, &carrier}) {
    SCOPED_TRACE(moved->name);
    engine::math::ParentPoseCache poses;
    // This read comes first so that the cache has met the deck's pose. Without it the read after
    // the move could be worked out afresh and would not show a stale pose.
    ExpectSame(poses.Position(rider), rider.Position());
    // In the first round the rider goes from (1, 1, 0) to (1, 1, 10), in the second on to (1, 1,
    // 20).
    poses.SetPosition(*moved, moved->Position() + glm::vec3(0.0f, 0.0f, 10.0f));
    ExpectSame(poses.Position(rider), rider.Position());
    // Writes under the moved parent: converting with the deck's old pose would put this object 10
    // units off along z.
    poses.SetPosition(other, {2.0f, 3.0f, 4.0f});
    // Near and not exact, because the position goes into the deck's space and back, which may
    // round.
    ExpectNear(other.Position(), {2.0f, 3.0f, 4.0f});
  }
}

}  // namespace
}  // namespace engine_test
