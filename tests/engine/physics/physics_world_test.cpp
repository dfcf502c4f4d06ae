// PhysicsWorld: colliders joining and leaving, following their objects, and trigger entries.

#include "engine/physics/physics_world.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "engine/physics/capsule_collider.h"
#include "physics_test_world.h"

namespace physics_test {
namespace {

using engine::LayerMask;
using engine::physics::BoxCollider;
using engine::physics::Collider;
using engine::physics::QueryTriggers;
using engine::physics::RaycastHit;
using engine::physics::SphereCollider;
using testing::ElementsAre;
using testing::IsEmpty;
using PhysicsWorld = PhysicsTest;

TEST_F(PhysicsWorld, HelloFloorLineAndOverlap) {
  // A floor whose top is at y = 0, and a crate on it.
  Floor();
  BoxCollider& crate = Box("Crate", {3.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f});

  RaycastHit hit;
  ASSERT_TRUE(world.Linecast({0.0f, 10.0f, 0.0f}, {0.0f, -10.0f, 0.0f}, world.DefaultQueryLayers(), hit));
  EXPECT_EQ(hit.collider->Object().name, "Floor");
  EXPECT_NEAR(hit.distance, 10.0f, 1e-4f);
  ExpectNear(hit.normal, {0.0f, 1.0f, 0.0f});

  std::vector<Collider*> near = world.OverlapSphere({2.0f, 1.0f, 0.0f}, 0.6f, LayerMask::Everything());
  EXPECT_THAT(near, ElementsAre(&crate));
  EXPECT_THAT(world.OverlapSphere({2.0f, 1.0f, 0.0f}, 0.6f, LayerMask::Of(kGround)), IsEmpty());
}

TEST_F(PhysicsWorld, CollidersAreInTheWorldWhileEnabledOnAnActiveObject) {
  engine::SceneObject& parent = Place("Parent", {0.0f, 0.0f, 0.0f});
  BoxCollider& box = Box("Box", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  box.Object().SetParent(&parent);
  const auto found = [&] { return world.CheckSphere({0.0f, 0.0f, 0.0f}, 0.1f, LayerMask::Everything()); };
  ASSERT_EQ(box.World(), &world);
  EXPECT_TRUE(found());

  const std::pair<const char*, std::function<void(bool)>> switches[] = {
      {"the collider", [&](bool on) { box.SetEnabled(on); }},
      {"its object", [&](bool on) { box.Object().SetActive(on); }},
      {"its parent", [&](bool on) { parent.SetActive(on); }},
  };
  for (const auto& [what, set] : switches) {
    SCOPED_TRACE(what);
    set(false);
    EXPECT_EQ(box.World(), nullptr);
    EXPECT_EQ(world.ColliderCount(), 0u);
    EXPECT_FALSE(found());
    set(true);
    EXPECT_EQ(box.World(), &world);
    EXPECT_TRUE(found());
  }

  runtime.Destroy(box.Object());
  EXPECT_TRUE(found());  // destruction waits for the end of the frame
  Steps(1);
  EXPECT_EQ(world.ColliderCount(), 0u);
  EXPECT_FALSE(found());
}

TEST_F(PhysicsWorld, AQueryRightAfterAnObjectChangesSeesItsNewPose) {
  engine::SceneObject& parent = Place("Parent", {0.0f, 0.0f, 0.0f});
  BoxCollider& box = Box("Box", {0.0f, 0.0f, 5.0f}, {1.0f, 1.0f, 1.0f});
  box.Object().SetParent(&parent);
  // Distance along +z from the origin to the box's near face, after each change in turn.
  const auto nearFace = [&]() -> float {
    RaycastHit hit;
    return world.Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 100.0f, LayerMask::Everything(), hit) ? hit.distance
                                                                                                       : -1.0f;
  };
  ASSERT_NEAR(nearFace(), 4.5f, 1e-4f);

  const std::pair<const char*, std::function<void()>> changes[] = {
      {"moved",
       [&] {
         box.Object().localPosition = {0.0f, 0.0f, 7.0f};
       }},
      {"parent moved",
       [&] {
         parent.localPosition = {0.0f, 0.0f, 1.0f};
       }},
      {"parent scaled", [&] { parent.localScale = glm::vec3(2.0f); }},
      // A collider's own fields do not move its object: they are read at the next step or sync.
      {"size changed",
       [&] {
         box.size = {1.0f, 1.0f, 3.0f}, world.SyncTransforms();
       }},
      {"centre changed",
       [&] {
         box.center = {0.0f, 0.0f, -1.0f}, world.SyncTransforms();
       }},
      // A step sees them too, though it reads no pose of an object that stood still.
      {"size changed, then a step",
       [&] {
         box.size = {1.0f, 1.0f, 1.0f}, Steps(1);
       }},
      {"parent turned away", [&] { parent.localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)); }},
  };
  // Box middle (parent space) 7, parent at 1, scale 2: middle at 15, half depth 1, then 3, then moved 2 back.
  const float expected[] = {6.5f, 7.5f, 14.0f, 12.0f, 10.0f, 12.0f, -1.0f};
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    SCOPED_TRACE(changes[i].first);
    changes[i].second();
    EXPECT_NEAR(nearFace(), expected[i], 1e-3f);
  }
}

TEST_F(PhysicsWorld, AMovedParentMovesItsChildsColliderForTheNextQuery) {
  engine::SceneObject& cart = Place("Cart", {0.0f, 0.0f, 0.0f});
  BoxCollider& crate = Box("Crate", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  crate.Object().SetParent(&cart, false);
  crate.Object().localPosition = {0.0f, 0.0f, 5.0f};
  const auto nearFace = [&]() -> float {
    RaycastHit hit;
    return world.Raycast({0.0f, 0.0f, -20.0f}, {0.0f, 0.0f, 1.0f}, 100.0f, LayerMask::Everything(), hit)
               ? hit.distance - 20.0f
               : -100.0f;
  };
  EXPECT_NEAR(nearFace(), 4.5f, 1e-3f);
  Steps(1);
  cart.SetPosition({0.0f, 0.0f, 2.0f});
  EXPECT_NEAR(nearFace(), 6.5f, 1e-3f);
  cart.localPosition = {0.0f, 0.0f, -3.0f};
  EXPECT_NEAR(nearFace(), 1.5f, 1e-3f);
  cart.localScale = glm::vec3(2.0f);  // the child's offset and size double
  EXPECT_NEAR(nearFace(), -3.0f + 10.0f - 1.0f, 1e-3f);

  // A collider brought under a parent follows that parent from then on.
  engine::SceneObject& truck = Place("Truck", {0.0f, 0.0f, 0.0f});
  cart.SetParent(&truck, false);
  EXPECT_NEAR(nearFace(), -3.0f + 10.0f - 1.0f, 1e-3f);
  truck.localPosition = {0.0f, 0.0f, 1.0f};
  EXPECT_NEAR(nearFace(), -2.0f + 10.0f - 1.0f, 1e-3f);
}

TEST_F(PhysicsWorld, AColliderMovedBetweenTwoQueriesOfOneFrameIsSeenByEach) {
  SphereCollider& ball = Sphere("Ball", {0.0f, 0.0f, 0.0f}, 0.5f);
  const auto at = [&](float x) { return world.CheckSphere({x, 0.0f, 0.0f}, 0.1f, LayerMask::Everything()); };
  Steps(1);
  for (float x : {3.0f, 6.0f, -2.0f, 6.0f}) {
    SCOPED_TRACE(x);
    ball.Object().localPosition = {x, 0.0f, 0.0f};
    EXPECT_TRUE(at(x));
    EXPECT_FALSE(at(0.0f) && x != 0.0f);
    // Moved twice between two queries: the second move counts.
    ball.Object().localPosition = {0.0f, 0.0f, 0.0f};
    ball.Object().localPosition = {x + 1.0f, 0.0f, 0.0f};
    EXPECT_TRUE(at(x + 1.0f));
    EXPECT_FALSE(at(x));
  }
  // A character's move leaves it where it went, for the next query.
  auto& hero = Character("Hero", {10.0f, 0.0f, 0.0f});
  EXPECT_FALSE(world.CheckSphere({10.0f, 1.0f, 4.0f}, 0.1f, LayerMask::Everything()));
  hero.Move({0.0f, 0.0f, 4.0f});
  EXPECT_TRUE(world.CheckSphere({10.0f, 1.0f, 4.0f}, 0.1f, LayerMask::Everything()));
  // Put somewhere else right after its move, before any query.
  hero.Move({0.0f, 0.0f, 1.0f});
  hero.Object().localPosition = {-10.0f, 0.0f, 0.0f};
  EXPECT_TRUE(world.CheckSphere({-10.0f, 1.0f, 0.0f}, 0.1f, LayerMask::Everything()));
  EXPECT_FALSE(world.CheckSphere({10.0f, 1.0f, 5.0f}, 0.1f, LayerMask::Everything()));
}

TEST_F(PhysicsWorld, AColliderAddedToAnObjectThatAlreadyMovedFollowsItsNextMove) {
  engine::SceneObject& object = Place("Late", {0.0f, 0.0f, 0.0f});
  Steps(1);
  object.localPosition = {1.0f, 0.0f, 0.0f};  // told of before it had a collider
  object.AddComponent<SphereCollider>().radius = 0.5f;
  object.localPosition = {5.0f, 0.0f, 0.0f};
  EXPECT_TRUE(world.CheckSphere({5.0f, 0.0f, 0.0f}, 0.1f, LayerMask::Everything()));
  EXPECT_FALSE(world.CheckSphere({1.0f, 0.0f, 0.0f}, 0.1f, LayerMask::Everything()));
}

TEST_F(PhysicsWorld, TwoWorldsWithCollidersOnOneObjectBothFollowItsMoves) {
  engine::SceneObject& cart = Place("Cart", {0.0f, 0.0f, 0.0f});
  BoxCollider& box = Box("Shared", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  box.Object().SetParent(&cart, false);
  // A second world takes the runtime's place: colliders enabled from now on join it.
  engine::physics::PhysicsWorld second;
  second.Install(runtime);
  SphereCollider& ball = box.Object().AddComponent<SphereCollider>();
  ball.radius = 0.5f;
  ASSERT_EQ(box.World(), &world);
  ASSERT_EQ(ball.World(), &second);
  const auto found = [](const engine::physics::PhysicsWorld& in, float x) {
    return in.CheckSphere({x, 0.0f, 0.0f}, 0.1f, LayerMask::Everything());
  };
  Steps(1);
  // Moved by itself, then by its parent, then by itself again.
  struct Move {
    float cart, local;
  };
  for (const Move& move : {Move{0.0f, 3.0f}, Move{-5.0f, 3.0f}, Move{-5.0f, 12.0f}}) {
    const float x = move.cart + move.local;
    SCOPED_TRACE(x);
    cart.localPosition = {move.cart, 0.0f, 0.0f};
    box.Object().localPosition = {move.local, 0.0f, 0.0f};
    EXPECT_TRUE(found(world, x));
    EXPECT_TRUE(found(second, x));
    EXPECT_FALSE(found(second, 0.0f));
  }
  // The first world's collider leaves; the second's still follows the object.
  box.SetEnabled(false);
  cart.localPosition = {20.0f, 0.0f, 0.0f};
  EXPECT_FALSE(found(world, 32.0f));
  EXPECT_TRUE(found(second, 32.0f));
  runtime.Provide<engine::physics::PhysicsWorld>(&world);
}

TEST_F(PhysicsWorld, QueriesReadOnlyTheCollidersThatMoved) {
  Floor();
  for (int i = 0; i < 50; ++i)
    Box("Crate " + std::to_string(i), {2.0f * static_cast<float>(i % 10), 0.5f, 2.0f * static_cast<float>(i / 10)},
        {1.0f, 1.0f, 1.0f});
  engine::SceneObject& cart = Place("Cart", {-5.0f, 0.5f, 0.0f});
  Sphere("Wheel", {-5.0f, 0.5f, 1.0f}, 0.3f).Object().SetParent(&cart);
  Sphere("Other wheel", {-5.0f, 0.5f, -1.0f}, 0.3f).Object().SetParent(&cart);
  Steps(1);  // a physics step reads them all

  const std::uint64_t before = world.VolumeReads();
  EXPECT_TRUE(world.CheckSphere({0.0f, 0.5f, 0.0f}, 0.2f, LayerMask::Everything()));
  EXPECT_EQ(world.VolumeReads(), before);
  cart.localPosition = {-5.0f, 0.5f, 3.0f};
  EXPECT_TRUE(world.CheckSphere({-5.0f, 0.5f, 4.0f}, 0.2f, LayerMask::Everything()));
  EXPECT_EQ(world.VolumeReads(), before + 2);  // the two wheels, nothing else
  RaycastHit hit;
  EXPECT_TRUE(world.Linecast({0.0f, 5.0f, 0.0f}, {0.0f, -5.0f, 0.0f}, LayerMask::Everything(), hit));
  EXPECT_EQ(world.VolumeReads(), before + 2);

  // A physics step reads the poses of what moved since the last read only: here nothing, then the wheels.
  Steps(1);
  EXPECT_EQ(world.VolumeReads(), before + 2);
  cart.localPosition = {-5.0f, 0.5f, 6.0f};
  Steps(1);
  EXPECT_EQ(world.VolumeReads(), before + 4);
  EXPECT_TRUE(world.CheckSphere({-5.0f, 0.5f, 7.0f}, 0.2f, LayerMask::Everything()));
  EXPECT_EQ(world.VolumeReads(), before + 4);
}

TEST_F(PhysicsWorld, ACrowdMovedBetweenTwoQueriesIsSeenWhole) {
  // More movers than the world follows one by one: a crowd's frame, each an enemy with a body on a
  // child, moved by its root; one more moved by a grandparent, and static crates that stay unread.
  for (int i = 0; i < 40; ++i)
    Box("Crate " + std::to_string(i), {2.0f * static_cast<float>(i), 0.5f, -20.0f}, {1.0f, 1.0f, 1.0f});
  std::vector<engine::SceneObject*> roots;
  for (int i = 0; i < 300; ++i) {
    engine::SceneObject& root = Place("Enemy " + std::to_string(i), {static_cast<float>(i), 0.0f, 0.0f});
    Sphere("Body " + std::to_string(i), {static_cast<float>(i), 1.0f, 0.0f}, 0.3f).Object().SetParent(&root);
    roots.push_back(&root);
  }
  engine::SceneObject& squad = Place("Squad", {0.0f, 0.0f, 0.0f});
  roots[0]->SetParent(&squad);
  Steps(1);
  const std::uint64_t before = world.VolumeReads();

  for (int i = 1; i < 300; ++i)
    roots[static_cast<std::size_t>(i)]->localPosition = {static_cast<float>(i), 0.0f, 10.0f};
  squad.localPosition = {0.0f, 0.0f, -5.0f};
  for (int i : {0, 1, 150, 299}) {
    SCOPED_TRACE(i);
    const float z = i == 0 ? -5.0f : 10.0f;
    EXPECT_TRUE(world.CheckSphere({static_cast<float>(i), 1.0f, z}, 0.1f, LayerMask::Everything()));
    EXPECT_FALSE(world.CheckSphere({static_cast<float>(i), 1.0f, 0.0f}, 0.1f, LayerMask::Everything()));
  }
  EXPECT_EQ(world.VolumeReads(), before + 300) << "every body once, no crate";
  // And in the next epoch, a single move is followed again.
  roots[7]->localPosition = {7.0f, 0.0f, 30.0f};
  EXPECT_TRUE(world.CheckSphere({7.0f, 1.0f, 30.0f}, 0.1f, LayerMask::Everything()));
  EXPECT_EQ(world.VolumeReads(), before + 301);
}

TEST_F(PhysicsWorld, AWalkerIsFoundExactlyWhereItIsStepAfterStep) {
  // The broadphase keeps a moving body's box grown ahead of it; what a query finds is still exact:
  // just ahead of the walker, inside that grown box, is empty space, and a line meets its surface.
  SphereCollider& walker = Sphere("Walker", {0.0f, 1.0f, 0.0f}, 0.5f);
  Steps(1);
  for (int i = 1; i <= 40; ++i) {
    SCOPED_TRACE(i);
    const float x = 0.05f * static_cast<float>(i);
    walker.Object().localPosition = {x, 1.0f, 0.0f};
    if (i % 2 == 0) Steps(1);
    EXPECT_TRUE(world.CheckSphere({x + 0.45f, 1.0f, 0.0f}, 0.01f, LayerMask::Everything()));
    EXPECT_FALSE(world.CheckSphere({x + 0.6f, 1.0f, 0.0f}, 0.05f, LayerMask::Everything()));
    EXPECT_FALSE(world.CheckSphere({x - 0.6f, 1.0f, 0.0f}, 0.05f, LayerMask::Everything()));
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({x + 5.0f, 1.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, 10.0f, LayerMask::Everything(), hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  }
}

TEST_F(PhysicsWorld, AColliderBackInTheWorldIsWhereItsObjectIsAndFollowsItsMoves) {
  // Colliders switched off while their objects move, then on: each is found where its object is then,
  // and after its next move, whether it comes back itself or another collider takes its place.
  const auto at = [&](const glm::vec3& p) { return world.CheckSphere(p, 0.1f, LayerMask::Everything()); };
  BoxCollider& big = Box("Big", {0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 10.0f});
  std::vector<BoxCollider*> crowd;  // more than the world keeps idle entries for
  for (int i = 0; i < 100; ++i) crowd.push_back(&Box("Crowd", {100.0f + 2.0f * i, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}));
  EXPECT_TRUE(at({4.0f, 0.0f, 0.0f}));

  for (BoxCollider* box : crowd) box->SetEnabled(false);
  big.SetEnabled(false);
  SphereCollider& small = Sphere("Small", {0.0f, 0.0f, 0.0f}, 0.5f);  // joins where the big box left
  EXPECT_TRUE(at({0.0f, 0.0f, 0.0f}));
  EXPECT_FALSE(at({4.0f, 0.0f, 0.0f}));  // a sphere, not the box it took the place of
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast({-5.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 10.0f, LayerMask::Everything(), hit));
  EXPECT_EQ(hit.collider, &small);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);

  small.SetEnabled(false);
  big.Object().localPosition = glm::vec3(0.0f, 0.0f, 40.0f);
  for (BoxCollider* box : crowd)
    box->Object().localPosition = box->Object().localPosition.Value() + glm::vec3(0, 0, 40);
  big.SetEnabled(true);
  for (BoxCollider* box : crowd) box->SetEnabled(true);
  EXPECT_FALSE(at({0.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(at({4.0f, 0.0f, 40.0f}));
  EXPECT_TRUE(at({100.0f, 0.0f, 40.0f}));
  EXPECT_FALSE(at({100.0f, 0.0f, 0.0f}));

  big.Object().localPosition = glm::vec3(0.0f, 0.0f, -40.0f);
  crowd.back()->Object().localPosition = glm::vec3(0.0f, 20.0f, 0.0f);
  EXPECT_TRUE(at({4.0f, 0.0f, -40.0f}));
  EXPECT_FALSE(at({4.0f, 0.0f, 40.0f}));
  EXPECT_TRUE(at({0.0f, 20.0f, 0.0f}));
  EXPECT_FALSE(at({298.0f, 0.0f, 40.0f}));
}

TEST_F(PhysicsWorld, ListsItsCollidersInTheOrderTheyJoined) {
  BoxCollider& a = Box("A", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  BoxCollider& b = Box("B", {5.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  BoxCollider& c = Box("C", {-5.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  a.SetEnabled(false);
  a.SetEnabled(true);
  std::vector<Collider*> colliders;
  world.GetColliders(colliders);
  EXPECT_THAT(colliders, ElementsAre(&b, &c, &a));
}

TEST_F(PhysicsWorld, AWorldGoneFirstLeavesItsCollidersInNone) {
  auto gone = std::make_unique<engine::physics::PhysicsWorld>();
  {
    engine::Runtime other{{clock, platform, log, nullptr}};
    gone->Install(other);
    auto& box = other.CreateObject("Box").AddComponent<BoxCollider>();
    ASSERT_EQ(box.World(), gone.get());
    other.Provide<engine::physics::PhysicsWorld>(nullptr);
    gone.reset();
    EXPECT_EQ(box.World(), nullptr);
    box.SetEnabled(false);
  }
  EXPECT_EQ(Errors(), 0);
}

TEST_F(PhysicsWorld, AMeshThatNamesMissingVerticesStaysOutWithAnError) {
  auto& mesh = Place("Broken", {0.0f, 0.0f, 0.0f}).AddComponent<engine::physics::MeshCollider>();
  EXPECT_EQ(world.ColliderCount(), 0u);  // added empty: no triangles yet
  mesh.SetEnabled(false);
  mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  mesh.triangles = {0, 2, 3};
  mesh.SetEnabled(true);
  EXPECT_EQ(mesh.World(), nullptr);
  EXPECT_TRUE(capture.Contains("MeshCollider on 'Broken' is left out of the physics world: triangle 0 names vertex 3"));
  EXPECT_EQ(Errors(), 2);

  mesh.SetEnabled(false);
  mesh.triangles = {0, 2, 1};
  mesh.SetEnabled(true);
  EXPECT_EQ(mesh.World(), &world);
  EXPECT_EQ(Errors(), 2);
}

// Sizes and poses Bullet cannot hold (a capsule of 1e15, a box of 1e30, a sphere 1e30 m away) never
// reach it: a collider joining so stays out, one resized so keeps its last size; either way one error,
// however many steps it stays so, and the rest of the world works on.
TEST_F(PhysicsWorld, CollidersAndQueriesBeyondReachAreRefusedAndTheRestWorksOn) {
  Floor();
  struct Case {
    const char* what;
    std::function<Collider&()> make;
  };
  const Case cases[] = {
      {"a capsule resized to radius 1e15",
       [&]() -> Collider& {
         auto& capsule = Place("Huge", {10.0f, 1.0f, 0.0f}).AddComponent<engine::physics::CapsuleCollider>();
         capsule.radius = 1e15f;
         return capsule;
       }},
      {"a box resized to 1e30",
       [&]() -> Collider& {
         return Box("Huge", {10.0f, 0.0f, 0.0f}, {1e30f, 1.0f, 1e30f});
       }},
      {"a sphere joining 1e30 m away",
       [&]() -> Collider& {
         return Sphere("Huge", {1e30f, 0.0f, 0.0f}, 1.0f);
       }},
      {"a sphere joining with radius 1e15",
       [&]() -> Collider& {
         engine::SceneObject& object = Place("Huge", {10.0f, 1.0f, 0.0f});
         object.SetActive(false);
         auto& sphere = object.AddComponent<SphereCollider>();
         sphere.radius = 1e15f;
         object.SetActive(true);
         return sphere;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int errors = Errors();
    Collider& huge = c.make();
    Steps(3);
    EXPECT_EQ(Errors(), errors + 1);
    EXPECT_TRUE(capture.Contains("reaches beyond 100000 m"));
    // Nothing of the huge size is in the world.
    EXPECT_THAT(world.OverlapSphere({0.0f, 5.0f, 15.0f}, 1.0f, LayerMask::Everything()), IsEmpty());
    RaycastHit hit;
    ASSERT_TRUE(world.Linecast({0.0f, 10.0f, 0.0f}, {0.0f, -10.0f, 0.0f}, world.DefaultQueryLayers(), hit));
    EXPECT_EQ(hit.collider->Object().name, "Floor");
    runtime.Destroy(huge.Object());
    Steps(1);
  }

  // Grown beyond reach while in the world: it keeps its last size, told once.
  SphereCollider& ball = Sphere("Ball", {5.0f, 1.0f, 0.0f}, 0.5f);
  Steps(1);
  const int errors = Errors();
  ball.radius = 1e15f;
  Steps(3);
  EXPECT_EQ(Errors(), errors + 1);
  EXPECT_THAT(world.OverlapSphere({5.0f, 1.0f, 0.0f}, 0.1f, LayerMask::Everything()), ElementsAre(&ball));
  EXPECT_THAT(world.OverlapSphere({20.0f, 1.0f, 0.0f}, 1.0f, LayerMask::Everything()), IsEmpty());

  // Queries beyond reach answer nothing, and return.
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_THAT(world.OverlapSphere({0.0f, 0.0f, 0.0f}, 1e30f, LayerMask::Everything()), IsEmpty());
  EXPECT_THAT(world.OverlapSphere({inf, 0.0f, 0.0f}, 1.0f, LayerMask::Everything()), IsEmpty());
  RaycastHit hit;
  EXPECT_FALSE(world.Linecast({0.0f, 1e30f, 0.0f}, {0.0f, -1e30f, 0.0f}, world.DefaultQueryLayers(), hit));
  EXPECT_FALSE(world.Linecast({0.0f, std::nanf(""), 0.0f}, {0.0f, -1.0f, 0.0f}, world.DefaultQueryLayers(), hit));
}

// --- Triggers

class PhysicsTriggers : public PhysicsTest {
 protected:
  /// A trigger volume 2 wide at the origin that records what enters it.
  BoxCollider& Volume(std::string name = "Volume", int layer = kEnemy) {
    BoxCollider& volume = Box(std::move(name), {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, layer);
    volume.isTrigger = true;
    volume.Object().AddComponent<EntryRecorder>(entries);
    return volume;
  }
  std::vector<std::string> Take() { return std::exchange(entries, {}); }
};

TEST_F(PhysicsTriggers, ABodyEntersOncePerEntry) {
  Volume();
  auto& ball = Sphere("Ball", {5.0f, 0.0f, 0.0f}, 0.5f, kPlayer);
  Steps(2);
  EXPECT_THAT(Take(), IsEmpty());

  ball.Object().localPosition = {1.2f, 0.0f, 0.0f};  // its edge just inside
  Steps(1);
  EXPECT_THAT(Take(), ElementsAre("Volume <- Ball"));
  ball.Object().localPosition = {0.0f, 0.0f, 0.0f};
  Steps(3);
  EXPECT_THAT(Take(), IsEmpty());

  ball.Object().localPosition = {1.6f, 0.0f, 0.0f};  // out
  Steps(1);
  ball.Object().localPosition = {1.4f, 0.0f, 0.0f};  // in again
  Steps(2);
  EXPECT_THAT(Take(), ElementsAre("Volume <- Ball"));
}

TEST_F(PhysicsTriggers, SwitchingTheVolumeOrTheBodyOnWhileOverlappingIsAnEntry) {
  BoxCollider& volume = Volume();
  auto& ball = Sphere("Ball", {0.5f, 0.0f, 0.0f}, 0.5f, kPlayer);
  Steps(1);
  EXPECT_THAT(Take(), ElementsAre("Volume <- Ball"));

  const std::pair<const char*, std::function<void(bool)>> switches[] = {
      {"volume object", [&](bool on) { volume.Object().SetActive(on); }},
      {"volume collider", [&](bool on) { volume.SetEnabled(on); }},
      {"body object", [&](bool on) { ball.Object().SetActive(on); }},
      {"body collider", [&](bool on) { ball.SetEnabled(on); }},
  };
  for (const auto& [what, set] : switches) {
    SCOPED_TRACE(what);
    set(false);
    Steps(2);
    EXPECT_THAT(Take(), IsEmpty());
    set(true);
    Steps(2);
    EXPECT_THAT(Take(), ElementsAre("Volume <- Ball"));
    // Off and on again between two steps is an entry too.
    set(false);
    set(true);
    Steps(1);
    EXPECT_THAT(Take(), ElementsAre("Volume <- Ball"));
  }
}

TEST_F(PhysicsTriggers, AVolumeMadeABodyAndATriggerAgainKeepsWhatWasInsideIt) {
  // Two volumes, one made a plain body for a while: the one that joined first, then the other (what
  // is kept for it comes before, then after, the other volume's).
  for (const int flipped : {0, 1}) {
    SCOPED_TRACE(flipped);
    BoxCollider* volumes[] = {&Volume("First"), &Volume("Second")};
    volumes[1]->Object().localPosition = {0.0f, 0.0f, 4.0f};
    BoxCollider& volume = *volumes[flipped];
    auto& ball = Sphere("Ball", {0.0f, 0.0f, 0.0f}, 0.5f, kPlayer);
    auto& other = Sphere("Other ball", {0.0f, 0.0f, 4.0f}, 0.5f, kPlayer);
    Steps(1);
    EXPECT_THAT(Take(), ElementsAre("First <- Ball", "Second <- Other ball"));

    volume.isTrigger = false;
    Steps(2);
    EXPECT_THAT(Take(), IsEmpty());
    volume.isTrigger = true;  // what was inside it all along has not entered
    Steps(1);
    EXPECT_THAT(Take(), IsEmpty());

    // Left while the volume was a body: seen gone once it is a trigger again, and entering after.
    SphereCollider& inside = flipped == 0 ? ball : other;
    const glm::vec3 in = inside.Object().localPosition;
    volume.isTrigger = false;
    inside.Object().localPosition = in + glm::vec3(0.0f, 10.0f, 0.0f);
    Steps(1);
    volume.isTrigger = true;
    Steps(1);
    EXPECT_THAT(Take(), IsEmpty());
    inside.Object().localPosition = in;
    Steps(1);
    EXPECT_THAT(Take(), ElementsAre(volume.Object().name + " <- " + inside.Object().name));

    // A body made a trigger in the world hears of what is inside it at the next step.
    volume.isTrigger = false;
    BoxCollider& late = Box("Late", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, kEnemy);
    late.Object().AddComponent<EntryRecorder>(entries);
    Steps(1);
    EXPECT_THAT(Take(), IsEmpty());
    late.isTrigger = true;
    Steps(1);
    EXPECT_THAT(Take(), ElementsAre("Late <- Ball"));

    for (Collider* c : {static_cast<Collider*>(volumes[0]), static_cast<Collider*>(volumes[1]),
                        static_cast<Collider*>(&ball), static_cast<Collider*>(&other), static_cast<Collider*>(&late)})
      runtime.Destroy(c->Object());
    Steps(1);
  }
}

TEST_F(PhysicsTriggers, OnlyBodiesOnLayersThatTouchTheVolumesEnter) {
  Volume("Volume", kEnemy);
  Box("Wall", {0.0f, 0.0f, 0.9f}, {4.0f, 4.0f, 0.2f}, kGround);
  Sphere("Enemy", {0.0f, 0.5f, 0.0f}, 0.5f, kEnemy);  // Enemy-Enemy never touch
  Sphere("Other volume", {0.0f, -0.5f, 0.0f}, 0.5f, kPlayer).isTrigger = true;
  Character("Hero", {0.5f, -1.5f, 0.0f});
  Steps(1);
  // In the order they joined the world; the character is a body like any other.
  EXPECT_THAT(Take(), ElementsAre("Volume <- Wall", "Volume <- Hero"));
}

TEST_F(PhysicsTriggers, EntriesAreDeliveredInJoinOrderAndStopWhenTheVolumeGoes) {
  // Two volumes, the first switching itself off on its first entry, as a hit volume that hurts once.
  BoxCollider& once = Volume("Once");
  Volume("Always");
  struct SwitchOff : engine::Component {
    void OnTriggerEntered(engine::Component&) override { Object().SetActive(false); }
  };
  once.Object().AddComponent<SwitchOff>();
  Sphere("First", {0.5f, 0.0f, 0.0f}, 0.3f, kPlayer);
  Sphere("Second", {-0.5f, 0.0f, 0.0f}, 0.3f, kPlayer);
  Steps(1);
  EXPECT_THAT(Take(), ElementsAre("Once <- First", "Always <- First", "Always <- Second"));
  Steps(2);
  EXPECT_THAT(Take(), IsEmpty());
  once.Object().SetActive(true);
  Steps(1);
  EXPECT_THAT(Take(), ElementsAre("Once <- First"));
}

TEST_F(PhysicsTriggers, AReceiverThatThrowsIsLoggedAndTheOthersStillHear) {
  BoxCollider& volume = Volume();
  struct Thrower : engine::Component {
    void OnTriggerEntered(engine::Component&) override { throw std::runtime_error("no damage today"); }
  };
  auto& thrower = volume.Object().AddComponent<Thrower>();
  volume.Object().AddComponent<EntryRecorder>(entries).SetEnabled(false);
  Sphere("Ball", {0.0f, 0.0f, 0.0f}, 0.5f, kPlayer);
  Steps(1);
  EXPECT_THAT(Take(), ElementsAre("Volume <- Ball"));  // the enabled recorder only
  EXPECT_EQ(Errors(), 1);
  EXPECT_TRUE(capture.Contains("no damage today"));
  (void)thrower;
}

}  // namespace
}  // namespace physics_test
