// CharacterController: standing, sliding along walls, steps, slopes and fast moves, driven as the
// game drives a character: a gravity move and a walking move every frame.

#include "engine/physics/character_controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>
#include <glm/gtc/quaternion.hpp>

#include "physics_test_world.h"

namespace physics_test {
namespace {

using engine::physics::CharacterController;
using engine::physics::CollisionFlags;

constexpr float kFrame = 0.02f;
constexpr float kSkin = 0.08f;  // the default skin width

class CharacterControllerTest : public PhysicsTest {
 public:
  /// Runs `seconds` of frames: gravity as the player applies it (held at -2 units/s while grounded),
  /// then a walk along `direction` at `speed`.
  void Walk(CharacterController& character, const glm::vec3& direction, float speed, float seconds) {
    for (float t = 0.0f; t < seconds; t += kFrame) {
      fall -= 9.81f * kFrame;
      character.Move({0.0f, fall * kFrame, 0.0f});
      if (character.IsGrounded() && fall < 0.0f) fall = -2.0f;
      if (speed > 0.0f) character.Move(direction * (speed * kFrame));
    }
  }
  static glm::vec3 Feet(const CharacterController& character) { return character.Object().Position(); }

  /// A ramp rising along +z at `degrees` from level, its slope starting on the floor at z = 2.
  void Ramp(float degrees) {
    const float a = glm::radians(degrees);
    // A long slab turned about x; its top face passes through (0, 0, 2).
    const float length = 20.0f;
    const glm::vec3 up(0.0f, std::cos(a), -std::sin(a));
    const glm::vec3 along(0.0f, std::sin(a), std::cos(a));
    auto& ramp =
        Box("Ramp", glm::vec3(0.0f, 0.0f, 2.0f) + along * (length / 2.0f) - up * 0.5f, {6.0f, 1.0f, length}, kGround);
    ramp.Object().localRotation = glm::angleAxis(-a, glm::vec3(1.0f, 0.0f, 0.0f));
  }

  float fall = 0.0f;
};

TEST_F(CharacterControllerTest, HelloStandsOnTheFloor) {
  Floor();
  CharacterController& hero = Character("Hero", {0.0f, 1.0f, 0.0f});
  Walk(hero, {}, 0.0f, 1.0f);
  EXPECT_TRUE(hero.IsGrounded());
  EXPECT_TRUE(hero.Flags() & CollisionFlags::Below);
  EXPECT_FALSE(hero.Flags() & CollisionFlags::Sides);
  // It rests a skin width above the floor.
  EXPECT_NEAR(Feet(hero).y, kSkin, 0.01f);
  EXPECT_NEAR(Feet(hero).x, 0.0f, 1e-4f);

  // Stepping off the edge of the world, nothing is below.
  hero.Object().localPosition = {30.0f, 0.5f, 0.0f};
  Walk(hero, {}, 0.0f, 0.1f);
  EXPECT_FALSE(hero.IsGrounded());
  EXPECT_LT(Feet(hero).y, 0.5f);
}

TEST_F(CharacterControllerTest, SlidesAlongAWallItWalksInto) {
  Floor();
  Box("Wall", {0.0f, 1.0f, 2.5f}, {40.0f, 2.0f, 1.0f});  // its face at z = 2
  CharacterController& hero = Character("Hero", {0.0f, 0.0f, 0.0f});
  Walk(hero, {}, 0.0f, 0.1f);
  const glm::vec3 diagonal = glm::normalize(glm::vec3(1.0f, 0.0f, 1.0f));
  Walk(hero, diagonal, 5.0f, 2.0f);

  // Against the wall, a skin width off it, having kept the part of its motion along the wall.
  EXPECT_NEAR(Feet(hero).z, 2.0f - 0.5f - kSkin, 0.01f);
  EXPECT_GT(Feet(hero).x, 0.9f * 5.0f * 2.0f * diagonal.x);
  EXPECT_TRUE(hero.Flags() & CollisionFlags::Sides);
  EXPECT_TRUE(hero.IsGrounded());
}

TEST_F(CharacterControllerTest, NeverPassesThroughAThinWallAtAnySpeed) {
  Floor();
  Box("Thin wall", {0.0f, 1.0f, 3.01f}, {40.0f, 4.0f, 0.02f});  // its near face at z = 3
  auto& mesh = Place("Mesh wall", {0.0f, 0.0f, 0.0f}).AddComponent<engine::physics::MeshCollider>();
  mesh.SetEnabled(false);
  mesh.vertices = {{-20, 0, -3}, {20, 0, -3}, {20, 4, -3}, {-20, 4, -3}};  // one face at z = -3, facing -z
  mesh.triangles = {0, 2, 1, 0, 3, 2};
  mesh.SetEnabled(true);
  CharacterController& hero = Character("Hero", {0.0f, kSkin, 0.0f});
  for (float distance : {1.0f, 4.0f, 10.0f, 100.0f, 1.0e4f}) {
    for (float way : {1.0f, -1.0f}) {
      SCOPED_TRACE(testing::Message() << distance << " along " << way);
      hero.Object().localPosition = {0.0f, kSkin + 0.01f, 0.0f};
      hero.Move({0.0f, 0.0f, way * distance});
      const bool reaches = distance > 3.0f - 0.5f;
      // Where the move ends, or against the wall a skin width off it.
      EXPECT_NEAR(way * Feet(hero).z, reaches ? 3.0f - 0.5f - kSkin : distance, 0.02f);
      EXPECT_EQ(static_cast<bool>(hero.Flags() & CollisionFlags::Sides), reaches);
    }
  }
  // Frame after frame at 200 units a second, the other way round the same.
  hero.Object().localPosition = {0.0f, kSkin, 0.0f};
  Walk(hero, {0.0f, 0.0f, 1.0f}, 200.0f, 1.0f);
  EXPECT_NEAR(Feet(hero).z, 3.0f - 0.5f - kSkin, 0.02f);
}

TEST_F(CharacterControllerTest, ClimbsAStepUpToItsStepOffsetButNotATallerOne) {
  struct Step {
    float height;
    float stepOffset;
    bool climbs;
  };
  // A kerb lower than the capsule's rounding meets it where its surface looks walkable; a small step
  // offset still keeps it out.
  const Step steps[] = {{0.1f, 0.3f, true},  {0.25f, 0.3f, true},  {0.4f, 0.3f, false},
                        {0.9f, 0.3f, false}, {0.04f, 0.05f, true}, {0.12f, 0.05f, false}};
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << step.height << " high, step offset " << step.stepOffset);
    Floor();
    Box("Step", {0.0f, step.height / 2.0f, 7.0f}, {6.0f, step.height, 10.0f});  // from z = 2 on
    CharacterController& hero = Character("Hero", {0.0f, kSkin, 0.0f});
    hero.stepOffset = step.stepOffset;
    Walk(hero, {}, 0.0f, 0.1f);
    Walk(hero, {0.0f, 0.0f, 1.0f}, 4.0f, 1.5f);
    if (step.climbs) {
      EXPECT_GT(Feet(hero).z, 4.0f);
      EXPECT_NEAR(Feet(hero).y, step.height + kSkin, 0.02f);
    } else {
      // Stopped where its grown capsule meets the step's edge (or face), still on the floor.
      const float rounded = 0.5f + kSkin;
      const float above = std::max(0.0f, kSkin + 0.5f - step.height);  // the sphere's middle over the edge
      EXPECT_NEAR(Feet(hero).z, 2.0f - std::sqrt(rounded * rounded - above * above), 0.02f);
      EXPECT_NEAR(Feet(hero).y, kSkin, 0.02f);
    }
    EXPECT_TRUE(hero.IsGrounded());
    for (const char* name : {"Floor", "Step", "Hero"}) runtime.Destroy(*runtime.Find(name));
    Steps(1);
  }
}

TEST_F(CharacterControllerTest, WalksUpASlopeBelowItsSlopeLimitButNotASteeperOne) {
  for (float degrees : {15.0f, 30.0f, 40.0f, 50.0f, 65.0f}) {
    SCOPED_TRACE(degrees);
    const bool walkable = degrees < 45.0f;
    Floor();
    Ramp(degrees);
    CharacterController& hero = Character("Hero", {0.0f, kSkin, 0.0f});
    Walk(hero, {}, 0.0f, 0.1f);
    Walk(hero, {0.0f, 0.0f, 1.0f}, 4.0f, 2.0f);
    const float along = Feet(hero).z - 2.0f;
    if (walkable) {
      // Well up the slope, standing on it.
      EXPECT_GT(along, 3.0f);
      // The grown bottom sphere rests on the slope: its middle (0.5 above the feet) is its radius
      // from the slope, straight out from it.
      const float a = glm::radians(degrees);
      EXPECT_NEAR(Feet(hero).y, along * std::tan(a) + (0.5f + kSkin) / std::cos(a) - 0.5f, 0.02f);
      EXPECT_TRUE(hero.IsGrounded());
    } else {
      EXPECT_LT(Feet(hero).y, 0.3f + kSkin + 0.05f);
      EXPECT_LT(along, 0.5f);
    }
    for (const char* name : {"Floor", "Ramp", "Hero"}) runtime.Destroy(*runtime.Find(name));
    Steps(1);
  }
}

TEST_F(CharacterControllerTest, StandsStillOnAWalkableSlopeAndSlidesDownASteepOne) {
  Floor();
  Ramp(30.0f);
  CharacterController& hero = Character("Hero", {0.0f, 2.5f, 6.0f});
  Walk(hero, {}, 0.0f, 1.0f);
  const glm::vec3 rested = Feet(hero);
  Walk(hero, {}, 0.0f, 1.0f);
  ExpectNear(Feet(hero), rested, 1e-3f);
  EXPECT_TRUE(hero.IsGrounded());

  runtime.Destroy(*runtime.Find("Ramp"));
  Steps(1);
  Ramp(60.0f);
  hero.Object().localPosition = {0.0f, 8.0f, 6.0f};
  Walk(hero, {}, 0.0f, 0.5f);
  const glm::vec3 landed = Feet(hero);
  Walk(hero, {}, 0.0f, 1.0f);
  // It slides back down toward the foot of the slope, staying on it.
  EXPECT_LT(Feet(hero).z, landed.z - 0.5f);
  EXPECT_LT(Feet(hero).y, landed.y - 0.8f);
  EXPECT_TRUE(hero.IsGrounded());
}

TEST_F(CharacterControllerTest, AMoveMadeAgainFromTheSamePlaceEndsBitForBitWhereAFreshCharactersDoes) {
  Floor();
  Box("Wall", {0.0f, 1.0f, 0.85f}, {4.0f, 2.0f, 0.4f});  // its face at z = 0.65, in reach of the walk
  Box("Step", {0.92f, 0.1f, -1.0f}, {0.6f, 0.2f, 0.6f});
  CharacterController& hero = Character("Hero", {0.0f, 0.5f, -1.0f});
  Walk(hero, {}, 0.0f, 1.0f);
  const glm::vec3 start = Feet(hero);
  // A gravity move, a walk onto the step and one into the wall, each made twice from `start`: the
  // second time the character has cast against these bodies from there before.
  const glm::vec3 moves[] = {{0.0f, -0.05f, 0.0f}, {0.2f, 0.0f, 0.0f}, {-0.1f, 0.0f, 1.2f}};
  glm::vec3 ends[3][2];
  CollisionFlags flags[3][2];
  for (int m = 0; m < 3; ++m)
    for (int again = 0; again < 2; ++again) {
      hero.Object().localPosition = start;
      flags[m][again] = hero.Move(moves[m]);
      ends[m][again] = Feet(hero);
    }
  // A new character, which has cast against nothing, makes the same moves from the same place.
  hero.Object().localPosition = {15.0f, 0.0f, 15.0f};
  CharacterController& fresh = Character("Fresh", start);
  for (int m = 0; m < 3; ++m) {
    fresh.Object().localPosition = start;
    const CollisionFlags first = fresh.Move(moves[m]);
    for (int again = 0; again < 2; ++again) {
      EXPECT_EQ(ends[m][again], Feet(fresh)) << "move " << m << (again ? ", made again" : "");
      EXPECT_EQ(flags[m][again], first) << "move " << m;
    }
  }
  EXPECT_TRUE(flags[0][0] & CollisionFlags::Below);
  EXPECT_TRUE(flags[2][0] & CollisionFlags::Sides) << "the walk met the wall";
}

TEST_F(CharacterControllerTest, GroundMovedOrResizedUnderAStandingCharacterIsMetWhereItIsNow) {
  auto& ground = Box("Ground", {0.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f}, kGround);  // its top at 0
  CharacterController& hero = Character("Hero", {0.0f, 0.5f, 0.0f});
  Walk(hero, {}, 0.0f, 1.0f);
  EXPECT_NEAR(Feet(hero).y, kSkin, 0.002f);
  // Lowered by 2 cm, within one gravity move: the character drops onto it, not standing where it was.
  ground.Object().SetPosition({0.0f, -0.52f, 0.0f});
  Walk(hero, {}, 0.0f, 0.5f);
  EXPECT_TRUE(hero.IsGrounded());
  EXPECT_NEAR(Feet(hero).y, -0.02f + kSkin, 0.002f);
  // Made 4 cm thinner about its middle: its top 2 cm lower again.
  ground.size = {10.0f, 0.96f, 10.0f};
  world.SyncTransforms();
  Walk(hero, {}, 0.0f, 0.5f);
  EXPECT_TRUE(hero.IsGrounded());
  EXPECT_NEAR(Feet(hero).y, -0.04f + kSkin, 0.002f);
}

TEST_F(CharacterControllerTest, OfWallsMetAtTheSameDistanceTheOneThatJoinedFirstIsTouched) {
  // Walls in the same place, one joined after the other; some switched off and on again, which
  // joins them anew. Whatever shape Bullet's tree takes, the earliest joined of those standing is met.
  struct Case {
    int walls;
    std::vector<int> rejoined;  // in this order
  };
  // clang-format off
  const Case cases[] = {
      {2, {}}, {2, {0}}, {3, {}}, {3, {0}}, {3, {1, 0}}, {5, {}}, {5, {0, 1}}, {5, {2, 0, 4}}, {8, {0, 3, 1}},
  };
  // clang-format on
  float x = 0.0f;  // each case along its own stretch of one world
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.walls << " walls, " << c.rejoined.size() << " joined again");
    x += 20.0f;
    std::vector<engine::physics::BoxCollider*> walls;
    for (int i = 0; i < c.walls; ++i)
      walls.push_back(&Box("Wall " + std::to_string(i), {x, 1.0f, 2.5f}, {4.0f, 2.0f, 1.0f}));
    std::vector<int> order;  // join order of the walls
    for (int i = 0; i < c.walls; ++i)
      if (std::find(c.rejoined.begin(), c.rejoined.end(), i) == c.rejoined.end()) order.push_back(i);
    for (int i : c.rejoined) {
      walls[i]->SetEnabled(false);
      walls[i]->SetEnabled(true);
      order.push_back(i);
    }
    CharacterController& hero = Character("Hero", {x, kSkin, 0.0f});
    hero.Move({0.0f, 0.0f, 3.0f});
    ASSERT_TRUE(hero.Flags() & CollisionFlags::Sides);
    EXPECT_EQ(hero.TouchedFirst(), walls[order.front()]) << "expected wall " << order.front();
  }
}

TEST_F(CharacterControllerTest, ACeilingStopsARise) {
  Floor();
  Box("Ceiling", {0.0f, 3.0f, 0.0f}, {10.0f, 0.2f, 10.0f});  // its underside at 2.9
  CharacterController& hero = Character("Hero", {0.0f, kSkin, 0.0f});
  const CollisionFlags flags = hero.Move({0.0f, 5.0f, 0.0f});
  EXPECT_TRUE(flags & CollisionFlags::Above);
  EXPECT_FALSE(flags & CollisionFlags::Below);
  EXPECT_NEAR(Feet(hero).y + 2.0f, 2.9f - kSkin, 0.01f);
}

TEST_F(CharacterControllerTest, OnlyBodiesOnLayersThatTouchItsOwnStopIt) {
  Floor();
  Box("Enemy wall", {0.0f, 1.0f, 2.0f}, {10.0f, 2.0f, 0.5f}, kEnemy);
  Box("Trigger wall", {0.0f, 1.0f, 4.0f}, {10.0f, 2.0f, 0.5f}, kGround).isTrigger = true;
  Character("Other", {0.0f, 0.0f, 7.0f}, kEnemy);
  // An enemy walks through the enemy wall (enemies never touch) and the trigger, then meets a character
  // of its own layer... which it passes too.
  CharacterController& enemy = Character("Enemy", {0.0f, kSkin, 0.0f}, kEnemy);
  enemy.Move({0.0f, 0.0f, 10.0f});
  EXPECT_NEAR(Feet(enemy).z, 10.0f, 1e-4f);
  // A player is stopped by the enemy wall.
  CharacterController& hero = Character("Hero", {0.0f, kSkin, 0.0f});
  hero.Move({0.0f, 0.0f, 10.0f});
  EXPECT_NEAR(Feet(hero).z, 2.0f - 0.25f - 0.5f - kSkin, 0.01f);
  // ...and by another character.
  hero.Object().localPosition = {0.0f, kSkin, 5.0f};
  hero.Move({0.0f, 0.0f, 5.0f});
  EXPECT_NEAR(Feet(hero).z, 7.0f - 0.5f - (0.5f + kSkin), 0.01f);
}

TEST_F(CharacterControllerTest, WithoutAWorldItMovesFreely) {
  engine::Runtime bare{{clock, platform, log, nullptr}};
  auto& lone = bare.CreateObject("Lone").AddComponent<CharacterController>();
  EXPECT_EQ(lone.Move({1.0f, 2.0f, 3.0f}), CollisionFlags::None);
  ExpectNear(lone.Object().Position(), {1.0f, 2.0f, 3.0f});
  EXPECT_FALSE(lone.IsGrounded());
}

// Whatever speed or gravity a character is given, a move returns: one too long for a frame, or not a
// number, is refused with one error, and the character stays where it was and can move again.
TEST_F(CharacterControllerTest, AMoveNoFrameCanTakeIsRefusedOnceAndTheNextMoveWorks) {
  struct Case {
    const char* what;
    glm::vec3 motion;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // clang-format off
  const Case cases[] = {
      {"speed 1e30 for a frame",   {1e30f * kFrame, 0.0f, 0.0f}},
      {"gravity 1e30 for a frame", {0.0f, -1e30f * kFrame, 0.0f}},
      {"infinite",                 {inf, 0.0f, 0.0f}},
      {"not a number",             {std::nanf(""), 0.0f, 0.0f}},
      {"just too long",            {0.0f, 0.0f, 20000.0f * 0.5f + 1.0f}},
  };
  // clang-format on
  Floor();
  CharacterController& hero = Character("Hero", {0.0f, 1.0f, 0.0f});
  Walk(hero, {}, 0.0f, 0.5f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const glm::vec3 before = Feet(hero);
    const int errors = Errors();
    for (int i = 0; i < 3; ++i) hero.Move(c.motion);
    EXPECT_EQ(Feet(hero), before);
    EXPECT_EQ(Errors(), errors + 1) << "one error for a run of refusals";
    EXPECT_TRUE(capture.Contains("refused a move"));
    Walk(hero, {1.0f, 0.0f, 0.0f}, 2.0f, 0.2f);
    EXPECT_GT(Feet(hero).x, before.x);
    EXPECT_TRUE(hero.IsGrounded());
  }
}

}  // namespace
}  // namespace physics_test
