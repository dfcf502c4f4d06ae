// PhysicsWorld queries: sphere overlaps in a stable order, line tests with distance and normal, masks
// and triggers.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/physics_world.h"
#include "physics_test_world.h"
// Counts every allocation of this test program (not in sanitizer builds).
#include "support/allocation_counter.h"

namespace physics_test {
namespace {

using engine::LayerMask;
using engine::physics::Collider;
using engine::physics::QueryTriggers;
using engine::physics::RaycastHit;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
using PhysicsQueries = PhysicsTest;

// Keeps the order of the list, which lets the tests compare order as well as content. It reads the
// objects, so call it before they are destroyed.
std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
  std::vector<std::string> names;
  for (const Collider* c : colliders) names.push_back(c->Object().name);
  return names;
}

/// A floor mesh: the square [-5, 5] x [-5, 5] at height 0, facing up.
engine::physics::MeshCollider& MeshFloor(PhysicsTest& test, engine::SceneObject& object) {
  (void)test;
  auto& mesh = object.AddComponent<engine::physics::MeshCollider>();
  // The mesh is enabled as soon as it is added, but without triangles it stays out of the world.
  // Switching it off, filling it and switching it on again makes it join with its data.
  mesh.SetEnabled(false);
  mesh.vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
  // Wound so that both normals point to +y. The line tests depend on this side being the front.
  mesh.triangles = {0, 2, 1, 0, 3, 2};
  mesh.SetEnabled(true);
  return mesh;
}

TEST_F(PhysicsQueries, OverlapsComeInTheOrderCollidersJoinedWhereverTheyAre) {
  // Twenty colliders of every kind around the query point, joining in a scrambled order of places.
  std::vector<std::string> joined;
  for (int i = 0; i < 20; ++i) {
    // 7 and 20 share no factor, so the twenty values are all different: 0, 7, 14, 1, 8 and so on.
    // Neighbours in joining order are thus far apart in space, and an order taken from positions
    // would not pass.
    const int place = (i * 7) % 20;
    const float angle = glm::radians(18.0f * static_cast<float>(place));
    // A ring of radius 1.5 at heights 0, 0.2 and 0.4. The centres are at most about 1.55 from the
    // origin and the shapes reach at least 0.3 outward, so the query of radius 1.5 touches them
    // all.
    const glm::vec3 at(1.5f * std::cos(angle), 0.2f * static_cast<float>(place % 3), 1.5f * std::sin(angle));
    const std::string name = "C" + std::to_string(i);
    if (i % 3 == 0) {
      Box(name, at, {0.6f, 0.6f, 0.6f});
    } else if (i % 3 == 1) {
      Sphere(name, at, 0.4f);
    } else {
      // A character's middle is 1 above its object, so the object goes 1 lower to bring the middle
      // to the ring.
      Character(name, at - glm::vec3(0.0f, 1.0f, 0.0f), 0);
    }
    joined.push_back(name);
  }
  // Joins like the others but is out of reach, so the query has something to leave out.
  Box("Far", {10.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  EXPECT_THAT(Names(world.OverlapSphere({0.0f, 0.0f, 0.0f}, 1.5f, LayerMask::Everything())), ElementsAreArray(joined));

  // Moving colliders around does not reorder them; leaving and joining again goes to the back.
  for (int i = 0; i < 20; i += 4) world.SyncTransforms(), runtime.Find("C" + std::to_string(i))->localPosition *= -1.0f;
  auto* fifth = runtime.Find("C5")->GetComponent<Collider>();
  fifth->SetEnabled(false);
  fifth->SetEnabled(true);
  // Takes C5 from its place and puts it last, closing the gap: C4, C6, ... C19, C5. The moved
  // colliders keep their places in the expected list.
  std::rotate(joined.begin() + 5, joined.begin() + 6, joined.end());
  EXPECT_THAT(Names(world.OverlapSphere({0.0f, 0.0f, 0.0f}, 1.5f, LayerMask::Everything())), ElementsAreArray(joined));
}

// One row of the table: what to place and whether the query must find it. The collider must be
// named "It", as the loop compares and destroys by that name.
struct OverlapCase {
  const char* what;
  std::function<void(PhysicsTest&)> place;  // one collider named "It", near the unit sphere at the origin
  bool overlaps;
};

TEST_F(PhysicsQueries, SphereOverlapsEachKindOfColliderItTouches) {
  // clang-format off
  const OverlapCase cases[] = {
      {"box face inside", [](PhysicsTest& t) { t.Box("It", {1.4f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}); }, true},
      {"box face beyond", [](PhysicsTest& t) { t.Box("It", {1.6f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}); }, false},
      // The corner (0.75, 0.75, 0) is 1.06 away: outside, though the box's bounds overlap the sphere's.
      {"box corner beyond", [](PhysicsTest& t) { t.Box("It", {1.25f, 1.25f, 0.0f}, {1.0f, 1.0f, 1.0f}); }, false},
      {"box corner inside", [](PhysicsTest& t) { t.Box("It", {1.15f, 1.15f, 0.0f}, {1.0f, 1.0f, 1.0f}); }, true},
      {"turned box", [](PhysicsTest& t) {
         auto& box = t.Box("It", {1.6f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});  // its corner turned toward the sphere
         // The half diagonal of the unit box is about 0.71, so the corner reaches in to 1.6 - 0.71
         // = 0.89. Unturned, the face would be at 1.1 and miss.
         box.Object().localRotation = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
       }, true},
      {"sphere", [](PhysicsTest& t) { t.Sphere("It", {0.0f, 1.9f, 0.0f}, 1.0f); }, true},
      {"sphere beyond", [](PhysicsTest& t) { t.Sphere("It", {0.0f, 2.1f, 0.0f}, 1.0f); }, false},
      {"scaled sphere", [](PhysicsTest& t) { t.Sphere("It", {0.0f, 2.1f, 0.0f}, 0.5f).Object().localScale = {1, 3, 1}; }, true},
      {"capsule end", [](PhysicsTest& t) {
         auto& c = t.Place("It", {0.0f, 2.9f, 0.0f}).AddComponent<engine::physics::CapsuleCollider>();
         c.radius = 0.5f;  // its lower end sphere reaches down to 1.9 - 0.5 ... 0.9
         // With the height counted from tip to tip, the lower end's centre is at 2.9 - (2 - 0.5) =
         // 1.4 and its tip at 0.9, just inside the unit sphere.
         c.height = 4.0f;
       }, true},
      {"capsule side beyond", [](PhysicsTest& t) {
         auto& c = t.Place("It", {1.6f, 0.0f, 0.0f}).AddComponent<engine::physics::CapsuleCollider>();
         // The side is at 1.6 - 0.5 = 1.1, just outside.
         c.radius = 0.5f;
       }, false},
      {"lying capsule", [](PhysicsTest& t) {
         auto& c = t.Place("It", {0.0f, 0.0f, 1.4f}).AddComponent<engine::physics::CapsuleCollider>();
         c.Object().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
         c.radius = 0.5f;
       }, true},
      {"mesh below", [](PhysicsTest& t) { MeshFloor(t, t.Place("It", {0.0f, -0.9f, 0.0f})); }, true},
      {"mesh further below", [](PhysicsTest& t) { MeshFloor(t, t.Place("It", {0.0f, -1.1f, 0.0f})); }, false},
      {"character", [](PhysicsTest& t) { t.Character("It", {1.4f, -1.0f, 0.0f}); }, true},
  };
  // clang-format on
  for (const OverlapCase& c : cases) {
    SCOPED_TRACE(c.what);
    c.place(*this);
    // No step runs between placing and asking, so the query itself must take in sizes, turns and
    // scales set after the collider was added.
    EXPECT_EQ(Names(world.OverlapSphere({0.0f, 0.0f, 0.0f}, 1.0f, LayerMask::Everything())),
              c.overlaps ? std::vector<std::string>{"It"} : std::vector<std::string>{});
    EXPECT_EQ(world.CheckSphere({0.0f, 0.0f, 0.0f}, 1.0f, LayerMask::Everything()), c.overlaps);
    runtime.Destroy(*runtime.Find("It"));
    // Destruction waits for the end of the frame. Without this step the next case would share the
    // world with this one's collider.
    Steps(1);
  }
}

TEST_F(PhysicsQueries, MasksAndTheTriggerChoiceDecideWhatIsReported) {
  // The top is at y = 0, right at the query point, while the two spheres below cover x from 0 to 1
  // and from -1 to 0. All three are in reach, so only mask and trigger choice tell the answers
  // apart.
  Box("Ground", {0.0f, -0.5f, 0.0f}, {4.0f, 1.0f, 4.0f}, kGround);
  Sphere("Enemy", {0.5f, 0.0f, 0.0f}, 0.5f, kEnemy);
  Sphere("Hurt volume", {-0.5f, 0.0f, 0.0f}, 0.5f, kEnemy).isTrigger = true;
  const glm::vec3 at(0.0f, 0.0f, 0.0f);
  EXPECT_THAT(Names(world.OverlapSphere(at, 1.0f, LayerMask::Everything())),
              ElementsAre("Ground", "Enemy", "Hurt volume"));
  EXPECT_THAT(Names(world.OverlapSphere(at, 1.0f, LayerMask::Of(kEnemy))), ElementsAre("Enemy", "Hurt volume"));
  EXPECT_THAT(Names(world.OverlapSphere(at, 1.0f, LayerMask::Of(kEnemy), QueryTriggers::Ignore)), ElementsAre("Enemy"));
  EXPECT_THAT(Names(world.OverlapSphere(at, 1.0f, world.Layers().MaskOf({"Ground", "Player"}))), ElementsAre("Ground"));
  EXPECT_THAT(Names(world.OverlapSphere(at, 1.0f, LayerMask::Nothing())), IsEmpty());
  EXPECT_FALSE(world.CheckSphere(at, 1.0f, LayerMask::Of(kPlayer)));
  EXPECT_TRUE(world.CheckSphere(at, 1.0f, LayerMask::Of(kEnemy), QueryTriggers::Ignore));

  // Lines likewise; the default query layers leave out "IgnoreRaycast".
  RaycastHit hit;
  // Straight above the hurt volume and 1 to the side of the enemy's centre, twice its radius.
  // Going down, the line meets the hurt volume at y = 0.5, then the ground at y = 0.
  const glm::vec3 above(-0.5f, 3.0f, 0.0f);
  ASSERT_TRUE(world.Raycast(above, {0, -1, 0}, 10.0f, LayerMask::Everything(), hit));
  EXPECT_EQ(hit.collider->Object().name, "Hurt volume");
  ASSERT_TRUE(world.Raycast(above, {0, -1, 0}, 10.0f, LayerMask::Everything(), hit, QueryTriggers::Ignore));
  EXPECT_EQ(hit.collider->Object().name, "Ground");
  // The layer changes on the object while its collider is in the world, and the next query must go
  // by the new one without a step.
  runtime.Find("Ground")->layer = kIgnoreRaycast;
  EXPECT_EQ(world.DefaultQueryLayers(), ~LayerMask::Of(kIgnoreRaycast));
  EXPECT_FALSE(world.Raycast(above, {0, -1, 0}, 10.0f, world.DefaultQueryLayers(), hit, QueryTriggers::Ignore));
}

TEST_F(PhysicsQueries, TheBufferFormKeepsTheFirstInOrderAndAllocatesNothing) {
  for (int i = 0; i < 6; ++i) Sphere("S" + std::to_string(i), {0.1f * static_cast<float>(i), 0.0f, 0.0f}, 0.5f);
  std::array<Collider*, 4> buffer{};
  // All six spheres overlap, but the result counts what was written, not what was found: 4 for a
  // buffer of 4.
  ASSERT_EQ(world.OverlapSphere({0.0f, 0.0f, 0.0f}, 1.0f, LayerMask::Everything(), QueryTriggers::Collide, buffer), 4u);
  EXPECT_THAT(Names({buffer.begin(), buffer.end()}), ElementsAre("S0", "S1", "S2", "S3"));
  EXPECT_EQ(world.OverlapSphere({9.0f, 0.0f, 0.0f}, 1.0f, LayerMask::Everything(), QueryTriggers::Collide, buffer), 0u);

#ifdef ARENA_COUNT_ALLOCATIONS
  RaycastHit hit;
  // Taken after the queries above, so what they allocated is not counted.
  const long before = arena_test::AllocationCount();
  std::size_t found = 0;
  for (int i = 0; i < 100; ++i) {
    found += world.OverlapSphere({0.0f, 0.0f, 0.0f}, 1.0f, LayerMask::Everything(), QueryTriggers::Collide, buffer);
    found += world.CheckSphere({0.3f, 0.0f, 0.0f}, 0.2f, LayerMask::Everything()) ? 1 : 0;
    found += world.Raycast({-5.0f, 0.0f, 0.0f}, {1, 0, 0}, 10.0f, LayerMask::Everything(), hit) ? 1 : 0;
  }
  EXPECT_EQ(arena_test::AllocationCount() - before, 0);
  // Each round adds 4 + 1 + 1, so 100 rounds give 600. This shows that the counted queries really
  // found something.
  EXPECT_EQ(found, 600u);
#endif
}

/// Counts the entries its object's trigger hears, allocating nothing.
class EntryCounter : public engine::Component {
 public:
  // Keeps the address of the count, which must outlive the component. A recorder of names would
  // build strings and spoil the allocation count.
  explicit EntryCounter(int& count) : count_(&count) {}
  void OnTriggerEntered(engine::Component& /*other*/) override { ++*count_; }

 private:
  int* count_;
};

TEST_F(PhysicsQueries, AVolumeSwitchedOnAndOffAtEveryStrikeIsFoundOnlyWhileOnAndAllocatesNothing) {
  int heard = 0;
  // Spans x from -0.3 to 1.3, so it overlaps the player, which reaches to 0.5.
  auto& volume = Sphere("Attack volume", {0.5f, 0.0f, 0.0f}, 0.8f, kEnemy);
  volume.isTrigger = true;
  volume.Object().AddComponent<EntryCounter>(heard);
  volume.Object().SetActive(false);
  Sphere("Player", {0.0f, 0.0f, 0.0f}, 0.5f, kPlayer);
  // The probe covers 1.15 to 1.25, inside the volume and clear of the player, so it answers for
  // the volume alone.
  const auto atVolume = [&] { return world.CheckSphere({1.2f, 0.0f, 0.0f}, 0.05f, LayerMask::Everything()); };
  // One strike: on, a step that delivers the entry, off, and a step with the volume gone. The
  // queries come before each step, so switching alone must already show in them. Without `check`
  // only switching and stepping remain, for the counted rounds.
  const auto strike = [&](bool check) {
    volume.Object().SetActive(true);
    if (check) {
      EXPECT_TRUE(atVolume());
    }
    Steps(1);
    volume.Object().SetActive(false);
    if (check) {
      EXPECT_FALSE(atVolume());
    }
    Steps(1);
  };
  Steps(1);
  EXPECT_FALSE(atVolume());
  strike(true);
  strike(true);
  // One entry for each strike and none from the first step, when the volume was off. These two
  // strikes also run before the counting, so first-time allocations are left out of it.
  EXPECT_EQ(heard, 2);

#ifdef ARENA_COUNT_ALLOCATIONS
  const long before = arena_test::AllocationCount();
  for (int i = 0; i < 20; ++i) strike(false);
  EXPECT_EQ(arena_test::AllocationCount() - before, 0);
  // The 2 entries from before plus one for each of the 20 counted strikes, so the rounds without
  // allocations still delivered their entries.
  EXPECT_EQ(heard, 22);
#endif
  // Switched on somewhere else, it is there and not where it was.
  volume.Object().localPosition = {-4.0f, 0.0f, 0.0f};
  volume.Object().SetActive(true);
  EXPECT_FALSE(atVolume());
  // The volume now spans -4.8 to -3.2, which holds this probe near its edge. It was moved while
  // out of the world, so its place has to be read on coming back.
  EXPECT_TRUE(world.CheckSphere({-4.7f, 0.0f, 0.0f}, 0.05f, LayerMask::Everything()));
}

// One row of the table. The collider to be hit is named "It"; others may be placed to be passed
// over. When the distance is -1 the normal is not looked at.
struct LineCase {
  const char* what;
  std::function<void(PhysicsTest&)> place;  // colliders for a line from (0, 0, -10) along +z, 20 long
  float distance;                           // -1: no hit
  glm::vec3 normal;
};

TEST_F(PhysicsQueries, LineTestsReportTheNearestSurfaceWithDistanceAndNormal) {
  // Distances count from z = -10. For the turned box, the face is 1 from the middle along its
  // normal, so the line meets it 1 / cos 30 = 2 / sqrt(3), about 1.155, before z = 0, at distance
  // 8.845. For the grazed sphere, 0.6 off its middle, the surface is sqrt(1 - 0.36) = 0.8 before z
  // = 0, and the normal runs from the centre to that point: (-0.6, 0, -0.8).
  const glm::vec3 back(0.0f, 0.0f, -1.0f);
  // clang-format off
  const LineCase cases[] = {
      {"box face", [](PhysicsTest& t) { t.Box("It", {0, 0, 0}, {2, 2, 2}); }, 9.0f, back},
      {"turned box", [](PhysicsTest& t) {
         // Turned 30 degrees about y, its face with normal (-sin 30, 0, -cos 30) meets the line.
         t.Box("It", {0, 0, 0}, {2, 2, 2}).Object().localRotation = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
       }, 10.0f - 2.0f / std::sqrt(3.0f), glm::vec3(-0.5f, 0, -std::sqrt(3.0f) / 2.0f)},
      {"box off the line", [](PhysicsTest& t) { t.Box("It", {1.1f, 0, 0}, {2, 2, 2}).center = {1, 0, 0}; }, -1.0f, back},
      {"sphere", [](PhysicsTest& t) { t.Sphere("It", {0, 0, 2}, 1.5f); }, 10.5f, back},
      {"sphere grazed", [](PhysicsTest& t) { t.Sphere("It", {0.6f, 0, 0}, 1.0f); }, 10.0f - 0.8f, glm::vec3(-0.6f, 0, -0.8f)},
      {"capsule side", [](PhysicsTest& t) { t.Place("It", {0, 0, 1}).AddComponent<engine::physics::CapsuleCollider>(); },
       10.5f, back},
      {"lying capsule end", [](PhysicsTest& t) {
         // Keeps its default size: the expected distance of 9 puts the round end at z = -1, 1 from
         // the middle.
         auto& c = t.Place("It", {0, 0, 0}).AddComponent<engine::physics::CapsuleCollider>();
         c.Object().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));  // its axis along z
       }, 9.0f, back},
      {"mesh front", [](PhysicsTest& t) {
         // The floor mesh stood up to face -z (its front, toward the line's start).
         MeshFloor(t, t.Place("It", {0, 0, 3})).Object().localRotation = glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0));
       }, 13.0f, back},
      {"mesh back", [](PhysicsTest& t) {
         // Turned the other way, the front looks to +z, away from the start. A line coming from
         // behind passes through the mesh.
         MeshFloor(t, t.Place("It", {0, 0, 3})).Object().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
       }, -1.0f, back},
      {"beyond the end", [](PhysicsTest& t) { t.Box("It", {0, 0, 11.1f}, {2, 2, 2}); }, -1.0f, back},
      {"behind the start", [](PhysicsTest& t) { t.Sphere("It", {0, 0, -12}, 1.0f); }, -1.0f, back},
      {"starts inside, the next one counts", [](PhysicsTest& t) {
         // The line starts at this sphere's centre. A collider that holds the start is passed
         // over, and were it reported, the check of the name would fail.
         t.Sphere("Around", {0, 0, -10}, 1.0f);
         t.Box("It", {0, 0, 0}, {2, 2, 2});
       }, 9.0f, back},
      {"nearest of several", [](PhysicsTest& t) {
         // Joins before the nearer sphere, so the first to join is not the answer. "Beside" is
         // closer to the start still, but covers x from 2 to 4 and is never met.
         t.Box("Further", {0, 0, 4}, {2, 2, 2});
         t.Sphere("It", {0, 0, -3}, 1.0f);
         t.Box("Beside", {3, 0, -8}, {2, 2, 2});
       }, 6.0f, back},
  };
  // clang-format on
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    c.place(*this);
    RaycastHit line;
    const bool hitLine = world.Linecast({0, 0, -10}, {0, 0, 10}, LayerMask::Everything(), line);
    RaycastHit ray;
    // The same line given as a ray. The direction is 3 long on purpose: length and distance are in
    // world units whatever the direction's length, so both forms must agree.
    const bool hitRay = world.Raycast({0, 0, -10}, {0, 0, 3}, 20.0f, LayerMask::Everything(), ray);
    EXPECT_EQ(hitLine, c.distance >= 0.0f);
    EXPECT_EQ(hitRay, hitLine);
    if (hitLine && c.distance >= 0.0f) {
      EXPECT_EQ(line.collider->Object().name, "It");
      EXPECT_NEAR(line.distance, c.distance, 1e-4f);
      ExpectNear(line.point, glm::vec3(0, 0, -10) + glm::vec3(0, 0, c.distance));
      ExpectNear(line.normal, c.normal);
      EXPECT_EQ(ray.collider, line.collider);
      EXPECT_NEAR(ray.distance, line.distance, 1e-4f);
    }
    std::vector<Collider*> all;
    world.GetColliders(all);
    // Clears the cases that place several colliders as well. Each object here carries one
    // collider, so none is destroyed twice.
    for (Collider* collider : all) runtime.Destroy(collider->Object());
    Steps(1);
  }
}

TEST_F(PhysicsQueries, RaysStopAtTheirLengthAndNeedADirection) {
  // The near face is at z = 4, between the lengths 3.9 and 4.1 tried below.
  Box("Wall", {0, 0, 5}, {2, 2, 2});
  RaycastHit hit;
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, 3.9f, LayerMask::Everything(), hit));
  EXPECT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 4.1f, LayerMask::Everything(), hit));
  // A zero direction, or a line whose ends coincide, points nowhere: the answer is no hit, not an
  // error.
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 0}, 10.0f, LayerMask::Everything(), hit));
  EXPECT_FALSE(world.Linecast({0, 0, 0}, {0, 0, 0}, LayerMask::Everything(), hit));
  EXPECT_TRUE(
      world.Raycast({0, 0, 0}, {0, 0, 1}, std::numeric_limits<float>::infinity(), LayerMask::Everything(), hit));
  // Comes from the endless ray, the last to hit: an infinite length is accepted and still gives an
  // exact distance.
  EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
}

}  // namespace
}  // namespace physics_test
