// The enemy's fighting body: hits, dying once, the reward from the seeded random source, the body's
// removal, the attack volume and the level's end when the last enemy falls.

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "game/ai/ai_world.h"
#include "game/ai/state_controller.h"

namespace game {
namespace {

using testing::AiWorld;

class EnemyCombat : public ::testing::Test {
 protected:
  void SetUp() override {
    ai.playerStart = {0, 0, -18};
    ai.plans.push_back({.position = {-4, 0, 8}, .waypoints = {{-4, 0, 8}}, .health = 50.0f});
    ai.plans.push_back({.position = {4, 0, 8}, .waypoints = {{4, 0, 8}}, .health = 50.0f});
    ai.Start();
    ai.Seconds(1.0f);  // the level manager has counted its enemies
    ASSERT_EQ(Manager().numberOfEnemies, 2);
  }
  LevelManager& Manager() { return *ai.world.runtime.FindComponent<LevelManager>(); }
  GameManager& Game() { return ai.world.Manager(); }
  AiWorld ai;
};

TEST_F(EnemyCombat, AHitToExactlyZeroKillsOnceAndFurtherHitsOnlyLowerHealth) {
  StateController& enemy = ai.Enemy(0);
  engine::SceneObject& body = enemy.Object();
  enemy.GotDamage(25.0f);
  EXPECT_FALSE(enemy.isDead);
  enemy.GotDamage(25.0f);
  EXPECT_TRUE(enemy.isDead);
  const int coins = Game().coinCount, gems = Game().gemCount;
  EXPECT_TRUE(coins > 0 || gems == 1);  // paid: coins or a gem
  enemy.GotDamage(25.0f);
  enemy.GotDamage(25.0f);
  EXPECT_EQ(enemy.health, -50.0f);
  EXPECT_EQ(Manager().numberOfEnemies, 1);
  EXPECT_EQ(Game().coinCount, coins);
  EXPECT_EQ(Game().gemCount, gems);
  EXPECT_EQ(enemy.deathSound->PlayCount(), 1);
  EXPECT_EQ(body.Parent(), nullptr);
  EXPECT_FALSE(enemy.Enabled());
  EXPECT_TRUE(enemy.anim->GetTrigger("Dead"));
  // The body neither walks on nor strikes while it waits to go.
  EXPECT_TRUE(enemy.agent->isStopped);
  EXPECT_FALSE(enemy.attackPoint->ActiveSelf());
}

TEST_F(EnemyCombat, TheBodyStaysThreeSecondsOfGameTimeAndTheBarHidesAtItsNextRefresh) {
  StateController& enemy = ai.Enemy(0);
  engine::Ref<engine::SceneObject> body = &enemy.Object();
  engine::Ref<engine::SceneObject> bar = enemy.Object().FindChild("Health Bar 0");
  ai.Seconds(0.5f);
  enemy.GotDamage(100.0f);
  ai.Seconds(0.16f);
  EXPECT_FALSE(bar->ActiveSelf());
  ai.world.runtime.SetTimeScale(0.0f);
  ai.Seconds(5.0f);
  EXPECT_TRUE(body);
  ai.world.runtime.SetTimeScale(1.0f);
  ai.Seconds(2.7f);
  EXPECT_TRUE(body);
  ai.Seconds(0.2f);
  EXPECT_FALSE(body);
}

TEST_F(EnemyCombat, StoppedTimeHoldsTheBarAndTheBodyAndASwitchedOffBrainStandsButDies) {
  StateController& still = ai.Enemy(1);
  still.activeAI = false;
  const glm::vec3 stood = still.Object().Position();

  StateController& enemy = ai.Enemy(0);
  engine::Ref<engine::SceneObject> body = &enemy.Object();
  engine::Ref<engine::SceneObject> bar = enemy.Object().FindChild("Health Bar 0");
  ai.world.runtime.SetTimeScale(0.0f);
  enemy.GotDamage(100.0f);
  ai.Seconds(2.0f);
  EXPECT_TRUE(bar->ActiveSelf()) << "the bar's refresh waits for game time";
  EXPECT_TRUE(body);
  ai.world.runtime.SetTimeScale(1.0f);
  ai.Seconds(0.15f);
  EXPECT_FALSE(bar->ActiveSelf());

  ai.Seconds(2.0f);
  EXPECT_EQ(still.Object().Position(), stood) << "switched off: it stays where it stood";
  still.GotDamage(100.0f);
  EXPECT_TRUE(still.isDead);
  EXPECT_EQ(Manager().numberOfEnemies, 0);
}

TEST_F(EnemyCombat, TheLastEnemysDeathCompletesTheLevelAndStillPays) {
  ai.Enemy(0).GotDamage(50.0f);
  EXPECT_FALSE(Game().levelComplete);
  const int paidBefore = Game().coinCount + Game().gemCount;
  ai.Enemy(1).GotDamage(50.0f);
  EXPECT_TRUE(Game().levelComplete);
  EXPECT_GT(Game().coinCount + Game().gemCount, paidBefore);
}

TEST_F(EnemyCombat, ARewardOnAFullPurseLeavesItFull) {
  Game().coinCount = 2147483600;
  Game().gemCount = INT_MAX;
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const int coins = Game().coinCount;
    ai.Enemy(i).GotDamage(50.0f);
    EXPECT_EQ(Game().gemCount, INT_MAX);
    // A coin death pays at least 100, which no longer fits: the purse stays at its largest.
    EXPECT_TRUE(Game().coinCount == coins || Game().coinCount == INT_MAX) << Game().coinCount;
  }
  EXPECT_EQ(Game().coinCount, INT_MAX);  // this seed pays coins at least once
}

TEST_F(EnemyCombat, TheAttackVolumeHurtsThePlayerOnceAndIgnoresOthers) {
  StateController& enemy = ai.Enemy(0);
  engine::SceneObject& volume = *enemy.attackPoint;
  // Something else walks into the live volume: nothing happens and it stays on.
  auto& crate = ai.world.runtime.CreateObject("Crate");
  crate.SetPosition(volume.Position());
  crate.AddComponent<engine::physics::SphereCollider>();
  enemy.EnableAttackBox();
  EXPECT_EQ(enemy.attackSound->PlayCount(), 1);
  ai.Frames(3);
  EXPECT_TRUE(volume.ActiveSelf());
  EXPECT_TRUE(ai.probe->hits.empty());
  // The player inside: one hit, then the volume is off until the next strike switches it on.
  ai.player->SetPosition(enemy.Object().Position() + glm::vec3(0, 0, 1));
  ai.Frames(3);
  EXPECT_EQ(ai.probe->hits, std::vector<float>{10.0f});
  EXPECT_FALSE(volume.ActiveSelf());
  EXPECT_EQ(ai.Count("Player triggered in attack and triggered object is AttackPoint 0"), 1);
  enemy.EnableAttackBox();
  ai.Frames(2);
  EXPECT_EQ(ai.probe->hits.size(), 2u);
  enemy.EnableAttackBox();
  enemy.DisableAttackBox();
  ai.Frames(2);
  EXPECT_EQ(ai.probe->hits.size(), 2u);
}

TEST_F(EnemyCombat, TheHealthBarStartsFullFacesThePlayerLevelAndFollowsHealth) {
  StateController& enemy = ai.Enemy(0);
  engine::SceneObject& bar = *enemy.Object().FindChild("Health Bar 0");
  const auto& slider = *bar.GetComponent<engine::ui::Slider>();
  EXPECT_EQ(slider.maxValue, 50.0f);
  ai.player->SetPosition({-4, 5, -2});  // below and far: the bar turns about the vertical only
  enemy.GotDamage(20.0f);
  ai.Seconds(0.2f);
  EXPECT_EQ(slider.Value(), 30.0f);
  const glm::vec3 forward = bar.Forward();
  EXPECT_NEAR(forward.y, 0.0f, 1e-5f);
  const glm::vec3 toPlayer = glm::normalize(
      glm::vec3(ai.player->Position().x - bar.Position().x, 0.0f, ai.player->Position().z - bar.Position().z));
  EXPECT_GT(glm::dot(forward, toPlayer), 0.999f);
}

TEST(EnemyReward, OneDeathInTenPaysAGemTheRestPayCoinsInRangeAndASeedRepeatsIt) {
  auto deaths = [](std::uint64_t seed, int maxReward) {
    AiWorld ai;
    ai.playerStart = {0, 0, -18};
    for (int i = 0; i < 200; ++i)
      ai.plans.push_back(
          {.position = {-15.0f + 0.15f * static_cast<float>(i), 0, 15}, .waypoints = {}, .maxReward = maxReward});
    ai.Start();
    // From here on the rewards alone draw from the source.
    ai.world.platform.GetRandom().Seed(seed);
    std::vector<int> paid;
    int gems = 0;
    for (StateController* enemy : ai.enemies) {
      const int coins = ai.world.Manager().coinCount, before = ai.world.Manager().gemCount;
      enemy->GotDamage(1000.0f);
      const int gotCoins = ai.world.Manager().coinCount - coins, gotGems = ai.world.Manager().gemCount - before;
      EXPECT_TRUE((gotCoins == 0) != (gotGems == 0));  // one or the other, never both
      if (gotGems) ++gems;
      if (gotCoins) {
        EXPECT_EQ(gotCoins, enemy->RewardDrawn());
      }
      paid.push_back(gotCoins ? gotCoins : -1);
    }
    return std::make_pair(paid, gems);
  };
  const auto [paid, gems] = deaths(7, 200);
  // The exact payouts: a second source of the same seed makes the two draws of each death, the roll
  // (1 to 100, 91 and up pays a gem) and then the amount.
  {
    engine::Random replay(7);
    std::vector<int> expected;
    for (std::size_t i = 0; i < paid.size(); ++i) {
      const int roll = replay.Range(1, 101);
      const int amount = replay.Range(100, 200);
      expected.push_back(roll > 90 ? -1 : amount);
    }
    EXPECT_EQ(paid, expected);
  }
  EXPECT_GT(gems, 8);
  EXPECT_LT(gems, 35);
  for (int coins : paid) {
    if (coins != -1) {
      EXPECT_TRUE(coins >= 100 && coins <= 199) << coins;
    }
  }
  EXPECT_EQ(deaths(7, 200).first, paid);
  EXPECT_NE(deaths(8, 200).first, paid);
  // With a bound of 100 or less the coin range is empty: a coin death pays 100.
  for (int coins : deaths(7, 60).first) {
    if (coins != -1) {
      EXPECT_EQ(coins, 100);
    }
  }
}

}  // namespace
}  // namespace game
