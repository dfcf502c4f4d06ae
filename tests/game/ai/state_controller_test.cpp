// The enemy brain in a level: waypoints found from the level's layout, the patrol, noticing and
// chasing the player, striking at its rate, and the animation's "Speed".

#include "game/ai/state_controller.h"

#include <gtest/gtest.h>

#include "game/ai/ai_world.h"

namespace game {
namespace {

using testing::AiWorld;
using testing::EnemyPlan;

// Drives enemies through whole game frames and checks what they decide, where they walk and when
// they strike. Each test fills in the plans, and where it matters the player's start, before
// Start(); after that, Frames or Seconds moves time on. The outcome is read from the controller's
// fields, the shared states in ai.states and the counted log lines. Enemy(i) belongs to the plan
// at index i.
TEST(StateController, HelloEnemyNoticesChasesAndStrikesThePlayer) {
  AiWorld ai;
  // The player is 5 units away, inside the look distance of 6. The waypoint lies the other way, so
  // an enemy that reached it would be 9 units off and out of range.
  ai.plans.push_back({.position = {0, 0, 0}, .waypoints = {{0, 0, 4}}, .lookDistance = 6.0f});
  ai.playerStart = {0, 0, -5};
  ai.Start();
  StateController& enemy = ai.Enemy();
  ai.Seconds(4.0f);
  EXPECT_GE(ai.Count("Player in range of enemy chase now"), 1);
  EXPECT_EQ(enemy.currentState, ai.states.attack);
  EXPECT_LE(enemy.DistanceToPlayer(), enemy.agent->stoppingDistance + 0.1f);
  EXPECT_GE(ai.Count("Attack Succeeded"), 1);
  ASSERT_GE(ai.probe->hits.size(), 1u);
  EXPECT_EQ(ai.probe->hits.front(), 10.0f);
  EXPECT_GE(ai.Count("Player triggered in attack and triggered object is AttackPoint 0"), 1);
}

TEST(StateController, WaypointsAreTheChildrenOfTheGrandparentsFirstChildAndSpeedsFollowMoveSpeed) {
  AiWorld ai;
  ai.plans.push_back({.waypoints = {{-4, 0, 8}, {4, 0, 8}, {0, 0, 12}}, .moveSpeed = 3.25f});
  ai.plans.push_back({.waypoints = {}});
  ai.Start();
  const StateController& walker = ai.Enemy(0);
  ASSERT_EQ(walker.wayPointList.size(), 3u);
  EXPECT_EQ(walker.wayPointList[2]->name, "Waypoint 0.2");
  EXPECT_EQ(walker.normalSpeed, 3.25f);
  // Chasing adds 2 to the plan's move speed: 3.25 + 2 = 5.25.
  EXPECT_EQ(walker.chaseSpeed, 5.25f);
  EXPECT_EQ(walker.agent->speed, 3.25f);
  EXPECT_TRUE(ai.Enemy(1).wayPointList.empty());
}

TEST(StateController, PatrolWalksTheLoopAndStandsWithoutWaypoints) {
  AiWorld ai;
  ai.playerStart = {0, 0, -18};  // far beyond the look distance
  ai.plans.push_back({.position = {0, 0, 8}, .waypoints = {{-4, 0, 8}, {4, 0, 8}}, .moveSpeed = 3.0f});
  ai.plans.push_back({.position = {8, 0, 8}, .waypoints = {{8, 0, 14}}});
  ai.plans.push_back({.position = {-8, 0, 8}, .waypoints = {}});
  ai.Start();
  std::vector<int> visited;
  for (int frame = 0; frame < 600; ++frame) {
    ai.Frames(1);
    // Sampled after every frame but stored only on a change, so a loop over two waypoints leaves
    // 0, 1, 0, 1.
    if (visited.empty() || visited.back() != ai.Enemy(0).nextWayPoint) visited.push_back(ai.Enemy(0).nextWayPoint);
  }
  ASSERT_GE(visited.size(), 4u);
  for (std::size_t i = 1; i < visited.size(); ++i) EXPECT_EQ(visited[i], (visited[i - 1] + 1) % 2);
  EXPECT_EQ(ai.Enemy(1).nextWayPoint, 0);
  // The enemy began at z = 8, so a place between 12.4 and 15.6 shows that it walked, and lets it
  // halt short of its waypoint.
  EXPECT_NEAR(ai.Enemy(1).Object().Position().z, 14.0f, 1.6f);
  EXPECT_NEAR(ai.Enemy(2).Object().Position().x, -8.0f, 0.01f);
  EXPECT_NEAR(ai.Enemy(2).Object().Position().z, 8.0f, 0.01f);
  EXPECT_EQ(ai.Count("Player in range of enemy chase now"), 0);
}

TEST(StateController, StrikesEveryAttackRateInRangeAndStopsOnceThePlayerIsDying) {
  AiWorld ai;
  ai.playerStart = {0, 0, 0};
  ai.plans.push_back({.position = {0, 0, 1.2f}, .waypoints = {{0, 0, 1.2f}}, .attackRate = 1.0f});
  ai.Start();
  StateController& enemy = ai.Enemy();
  ai.Frames(2);  // patrol -> chase -> attack
  ASSERT_EQ(enemy.currentState, ai.states.attack);
  // The countdown starts on entering the attack state, so strikes fall near 1, 2 and 3 seconds:
  // none by 0.9, one by 1.1, three by 3.1.
  ai.Seconds(0.9f);
  EXPECT_EQ(ai.Count("Attack Succeeded"), 0);
  ai.Seconds(0.2f);
  EXPECT_EQ(ai.Count("Attack Succeeded"), 1);
  ai.Seconds(2.0f);
  EXPECT_EQ(ai.Count("Attack Succeeded"), 3);
  ai.world.Manager().isDead = true;
  ai.Seconds(3.0f);
  EXPECT_EQ(ai.Count("Attack Succeeded"), 3);
}

TEST(StateController, TurnsToIdleWhileThePlayerIsSwitchedOffAndChasesWhenItIsBack) {
  AiWorld ai;
  ai.playerStart = {0, 0, 0};
  ai.plans.push_back({.position = {0, 0, 4}, .waypoints = {{0, 0, 4}}});
  ai.Start();
  ai.Frames(2);
  ASSERT_EQ(ai.Enemy().currentState, ai.states.chase);
  ai.player->SetActive(false);
  ai.Frames(1);
  EXPECT_EQ(ai.Enemy().currentState, ai.states.idle);
  ai.player->SetActive(true);
  ai.Frames(1);
  EXPECT_EQ(ai.Enemy().currentState, ai.states.chase);
}

TEST(StateController, SpeedFollowsTheAgentsMovementAndHoldsWhileTheBrainIsOff) {
  AiWorld ai;
  ai.playerStart = {0, 0, -18};
  ai.plans.push_back({.position = {-6, 0, 8}, .waypoints = {{6, 0, 8}}});
  ai.Start();
  auto& anim = *ai.Enemy().anim;
  ai.Seconds(1.0f);
  EXPECT_GT(anim.GetFloat("Speed"), 0.9f);
  ai.Enemy().activeAI = false;
  // The check above found more than 0.9, so an equal value later means the animator kept it, not
  // that both readings are zero.
  const float held = anim.GetFloat("Speed");
  ai.Seconds(1.0f);
  EXPECT_EQ(anim.GetFloat("Speed"), held);
}

TEST(StateController, SpeedGoesToTheAnimatorAnimNamesNowAndAGoneOneIsReportedNotFed) {
  AiWorld ai;
  ai.playerStart = {0, 0, -18};
  ai.plans.push_back({.position = {-6, 0, 8}, .waypoints = {{6, 0, 8}}});
  ai.plans.push_back({.position = {6, 0, -8}, .waypoints = {}});
  ai.Start();
  ai.Enemy(1).activeAI = false;  // only the walker feeds the second enemy's animator from here on
  auto& own = *ai.Enemy().anim;
  auto& other = *ai.Enemy(1).anim;
  ai.Seconds(1.0f);
  ASSERT_GT(own.GetFloat("Speed"), 0.9f);
  ASSERT_EQ(other.GetFloat("Speed"), 0.0f);

  ai.Enemy().anim = &other;
  // Read before a frame runs with the new target: the old animator must keep this value while the
  // other one rises from 0.
  const float held = own.GetFloat("Speed");
  ai.Seconds(1.0f);
  EXPECT_EQ(own.GetFloat("Speed"), held);
  EXPECT_GT(other.GetFloat("Speed"), 0.9f);

  ai.world.runtime.Destroy(other);
  ai.Frames(2);
  EXPECT_TRUE(ai.world.capture.Contains("The object of type 'Animator' has been destroyed"));
}

// A small height difference is dropped, a large one counts in full. A step 0.4 up at 1.5 across
// measures 1.5, but 1.6 up at 1.2 across measures sqrt(1.44 + 2.56) = 2.0. The cases place the
// switch between 0.4 and 0.9.
TEST(StateController, ReachIsMeasuredAcrossTheGroundUnlessThePlayerIsUpOrDownALevel) {
  // The enemy's pivot rides on the navigation mesh a little above the ground; a platform is not that.
  struct Case {
    const char* what;
    glm::vec3 player;
    float distance;
  } cases[] = {
      {"same ground, pivot on the mesh", {1.6f, -0.1f, 0.0f}, 1.6f},
      {"a step up", {0.0f, 0.4f, 1.5f}, 1.5f},
      {"up on a platform", {1.2f, 1.6f, 0.0f}, 2.0f},
      {"down in a pit", {0.0f, -0.9f, 1.2f}, 1.5f},
  };
  AiWorld ai;
  ai.plans.push_back({.position = {0, 0, 0}, .waypoints = {}});
  ai.Start();
  StateController& enemy = ai.Enemy();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The offset starts from the enemy's own pivot, so the pivot's height cancels out. No frame
    // runs before the reading, so it must use current positions.
    ai.player->SetPosition(enemy.Object().Position() + c.player);
    EXPECT_NEAR(enemy.DistanceToPlayer(), c.distance, 1e-4f);
  }
}

}  // namespace
}  // namespace game
