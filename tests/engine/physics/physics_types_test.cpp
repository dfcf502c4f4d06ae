// The physics types in content: colliders and the character body authored by name in scenes, on
// layers named in build.json, with their checks.

#include "engine/physics/physics_types.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/content/content_library.h"
#include "engine/content/registry.h"
#include "physics_test_world.h"
#include "support/temp_dir.h"

namespace physics_test {
namespace {

using engine::physics::CharacterController;
using engine::physics::Collider;
using testing::HasSubstr;
using testing::IsEmpty;

// Counting the layer list from 0, "IgnoreRaycast", "Ground", "Player" and "Enemy" stand at 2, 5, 6
// and 7, the numbers of the constants in physics_test_world.h. The tests here still go by name, so
// they also cover the way from the authored names to masks.
constexpr const char* kBuild = R"({
  "scenes": ["Arena"],
  "layers": ["Default", "TransparentFX", "IgnoreRaycast", "Water", "UI", "Ground", "Player", "Enemy"],
  "ignoreCollisions": [["Enemy", "Enemy"]]
})";

// Floor's half height of 0.5 puts its top at y = 0, where Ramp begins at z = 2, rising to y = 1 at
// z = 4. The ramp's triangles are wound so that their fronts face up and toward -z, the side the
// player comes from. The player's capsule has its middle 1 up and half its height is 0.9, so its
// bottom is 0.1 above the object's position.
constexpr const char* kArena = R"({
  "objects": [
    { "name": "Floor", "layer": "Ground", "position": [0, -0.5, 0],
      "components": [ { "type": "BoxCollider", "size": [20, 1, 20], "walkable": true } ] },
    { "name": "Ramp", "layer": "Ground",
      "components": [ { "type": "MeshCollider", "walkable": true,
                        "vertices": [[-2, 0, 2], [2, 0, 2], [2, 1, 4], [-2, 1, 4]], "triangles": [0, 2, 1, 0, 3, 2] } ] },
    { "name": "Player", "layer": "Player", "position": [0, 0.08, 0],
      "components": [ { "type": "CharacterController", "center": [0, 1, 0], "radius": 0.4, "height": 1.8,
                        "stepOffset": 0.25, "slopeLimit": 50, "skinWidth": 0.05 } ] },
    { "name": "Enemy", "layer": "Enemy", "position": [3, 1, 0],
      "components": [ { "type": "CapsuleCollider", "radius": 0.5, "height": 2 },
                      { "type": "SphereCollider", "center": [0, 1.5, 0], "radius": 0.3, "isTrigger": true } ] }
  ]
})";

// Builds a content folder on disk and a runtime that loads from it. The order of the members
// matters: the library takes the folder and the registry, and the runtime takes the library, so
// each is declared after what it uses and destroyed before it.
class PhysicsTypes : public testing::Test {
 public:
  // The library already exists when this body registers the types and writes the files, so a test
  // must call LoadAll afterwards to see either.
  PhysicsTypes() {
    engine::physics::RegisterPhysicsTypes(registry);
    arena_test::WriteText(dir / "build.json", kBuild);
    std::filesystem::create_directories(dir / "scenes");
    arena_test::WriteText(dir / "scenes/Arena.json", kArena);
    log.AddSink(capture);
  }

  engine::content::Registry registry;
  arena_test::TempDir dir{"arena-physics-types"};
  engine::content::ContentLibrary library{dir.Path(), registry};
  engine::FixedStepClock clock{0.02};
  engine::TestPlatform platform;
  engine::CaptureLogSink capture;
  engine::Log log;
  // Starts without the authored layers; a test that needs them has to hand them over with
  // SetLayers.
  engine::physics::PhysicsWorld world;
  engine::Runtime runtime{{clock, platform, log, &library}};
};

TEST_F(PhysicsTypes, AuthoredCollidersAndCharactersJoinTheWorld) {
  const auto errors = library.LoadAll();
  ASSERT_THAT(errors, IsEmpty());
  // As the game sets up: the layers from the library, the world installed before the first scene.
  world.SetLayers(library.Layers());
  // Colliders join the world their runtime provides when they are enabled, so a world installed
  // after Boot would miss those of the first scene.
  world.Install(runtime);
  ASSERT_TRUE(runtime.Boot());
  runtime.Step();
  // One each for the floor, the ramp and the player, and two for the enemy, whose body and trigger
  // share one object.
  EXPECT_EQ(world.ColliderCount(), 5u);
  EXPECT_EQ(capture.CountLevel(engine::LogLevel::Error), 0);

  std::vector<Collider*> colliders;
  world.GetColliders(colliders);
  std::vector<std::string> walkable;
  for (const Collider* c : colliders)
    if (c->walkable) walkable.push_back(c->Object().name);
  // The player and the enemy leave "walkable" out, so this also pins its default to false. The
  // order is that of joining, which follows the scene's object list.
  EXPECT_THAT(walkable, testing::ElementsAre("Floor", "Ramp"));

  // The player's ground check and attack, by the layers' names.
  const engine::LayerMask ground = world.Layers().MaskOf({"Ground"});
  const engine::LayerMask enemies = world.Layers().MaskOf({"Enemy"});
  // The player's own capsule stands over this point; the mask keeps it from answering for the
  // floor.
  EXPECT_TRUE(world.CheckSphere({0, 0, 0}, 0.2f, ground));
  // The body's side is at x = 2.5 and the query reaches 2.9. The trigger's centre, at height 2.5,
  // is about 1.6 away, more than the two radii together (0.8), so the body alone is found.
  EXPECT_EQ(world.OverlapSphere({2.4f, 1, 0}, 0.5f, enemies).size(), 1u);
  // From height 2.1 the query spans 1.6 to 2.6: the body's top is at 2 and the trigger's bottom at
  // 2.2, so both are touched.
  EXPECT_EQ(world.OverlapSphere({3, 2.1f, 0}, 0.5f, enemies).size(), 2u);  // the body and its trigger
  EXPECT_EQ(world.OverlapSphere({3, 2.1f, 0}, 0.5f, enemies, engine::physics::QueryTriggers::Ignore).size(), 1u);

  auto* player = runtime.Find("Player")->GetComponent<CharacterController>();
  ASSERT_TRUE(player);
  EXPECT_FLOAT_EQ(player->radius, 0.4f);
  EXPECT_FLOAT_EQ(player->slopeLimit, 50.0f);
  // Walking up the authored ramp (rising 1 in 2, about 27 degrees) to z = 3.5, where it is 0.75 high.
  for (int i = 0; i < 70; ++i) {
    // The small push down before each step forward keeps the character on the surface. Seventy
    // forward moves of 0.05 add up to z = 3.5, and (3.5 - 2) / 2 gives the height of 0.75.
    player->Move({0, -0.05f, 0});
    player->Move({0, 0, 0.05f});
  }
  EXPECT_NEAR(player->Object().Position().z, 3.5f, 1e-3f);
  EXPECT_NEAR(player->Object().Position().y, 0.75f, 0.05f);
  // The last move was level, without a push down, and the character must still count as standing.
  EXPECT_TRUE(player->IsGrounded());
}

TEST_F(PhysicsTypes, ProblemsAreNamedByFileAndPath) {
  struct Case {
    std::string component;
    std::string jsonPath;
    std::string message;
  };
  const std::string c = "/objects/0/components/0";
  // Paths count from 0 and point at the smallest faulty part. In the indices 0, 2, 1, 2, 1, 3 the
  // last one, at 5, names vertex 3; 5 / 3 = 1 makes that triangle 1, and three vertices end at
  // number 2. A mesh without triangles is reported at "/triangles" although the file has no such
  // key.
  const Case cases[] = {
      {R"({ "type": "BoxCollider", "size": [1, -1, 1] })", c + "/size/1", "BoxCollider.size[1] -1 is outside 0..1000"},
      {R"({ "type": "BoxCollider", "isTrigger": 1 })", c + "/isTrigger", "expected true or false"},
      {R"({ "type": "SphereCollider", "radius": -0.5 })", c + "/radius",
       "SphereCollider.radius -0.5 is outside 0..1000"},
      {R"({ "type": "CapsuleCollider", "height": -2 })", c + "/height", "CapsuleCollider.height -2 is outside 0..100"},
      {R"({ "type": "CapsuleCollider", "radius": 1e15 })", c + "/radius",
       "CapsuleCollider.radius 1e+15 is outside 0.01..50"},
      {R"({ "type": "MeshCollider", "vertices": [[0, 0, 0], [1, 0, 0], [0, 0, 1]], "triangles": [0, 2, 1, 2, 1, 3] })",
       c + "/triangles/5", "triangle 1 names vertex 3, but the vertices are numbered 0 to 2"},
      {R"({ "type": "MeshCollider", "vertices": [[0, 0, 0], [1, 0]], "triangles": [0, 1, 0] })", c + "/vertices/1",
       "expected an array of 3 numbers"},
      {R"({ "type": "MeshCollider", "vertices": [[0, 0, 0]] })", c + "/triangles", "the mesh has no triangles"},
      {R"({ "type": "CharacterController", "radius": 0 })", c + "/radius",
       "CharacterController.radius 0 is outside 0.01..10"},
      {R"({ "type": "CharacterController", "slopeLimit": 100 })", c + "/slopeLimit",
       "CharacterController.slopeLimit 100 is outside 0..90"},
      {R"({ "type": "CharacterController", "skinWidth": -0.1 })", c + "/skinWidth",
       "CharacterController.skinWidth -0.1 is outside 0..1"},
      {R"({ "type": "CharacterController", "stepOffset": "high" })", c + "/stepOffset", "expected a number"},
  };
  for (const Case& broken : cases) {
    SCOPED_TRACE(broken.component);
    // Replaces the scene the constructor wrote; build.json stays, so the broken component is the
    // only fault in the content.
    arena_test::WriteText(dir / "scenes/Arena.json",
                          R"({ "objects": [ { "name": "It", "components": [ )" + broken.component + " ] } ] }");
    // A new library for each case, so that nothing loaded or reported for the case before carries
    // over.
    engine::content::ContentLibrary checked(dir.Path(), registry);
    const auto errors = checked.LoadAll();
    // One fault must give one error, without follow-up errors. It is an ASSERT because the lines
    // below read errors[0].
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].file, (dir / "scenes/Arena.json").string());
    EXPECT_EQ(errors[0].jsonPath, broken.jsonPath);
    EXPECT_THAT(errors[0].message, HasSubstr(broken.message));
  }
}

}  // namespace
}  // namespace physics_test
