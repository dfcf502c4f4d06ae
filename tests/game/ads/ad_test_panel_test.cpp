// The ad test panel and the reward-ready button.

#include <gtest/gtest.h>

#include "ads_world.h"
#include "engine/ui/button.h"
#include "game/ads/reward_ready_check.h"
#include "game/ads/testingads.h"

namespace game {
namespace {

using testing::AdsWorld;

class RewardReady : public ::testing::Test {
 protected:
  RewardReady() {
    world.author = [](AdmobManager& m, AdsController&) { m.CanShowAppOpenAtStartup = false; };
  }
  /// After the start-up loads, an empty rewarded slot 0 and a guard on a button with a caption and a
  /// hidden icon inside it (or no children).
  void Build(bool withChildren) {
    world.Boot();
    world.Seconds(5.0);
    world.Manager().DestroyRewardedlAd(0);
    auto& object = world.runtime.CreateObject("RewardButton");
    button = &object.AddComponent<engine::ui::Button>();
    if (withChildren) {
      caption = &world.runtime.CreateObject("Caption");
      caption->SetParent(&object);
      icon = &world.runtime.CreateObject("Icon");
      icon->SetParent(caption);
      icon->SetActive(false);
    }
    guard = &object.AddComponent<RewardReadyCheck>();
  }

  AdsWorld world;
  engine::ui::Button* button = nullptr;
  RewardReadyCheck* guard = nullptr;
  engine::SceneObject* caption = nullptr;
  engine::SceneObject* icon = nullptr;
};

TEST_F(RewardReady, WaitsWithItsContentsHiddenAndBecomesReadyAtTheNextCheckAfterTheAdLoads) {
  Build(true);
  EXPECT_FALSE(button->interactable);
  EXPECT_FALSE(caption->ActiveSelf());
  EXPECT_TRUE(button->Object().ActiveSelf()) << "the button itself stays visible";
  // The ad is in the slot 5 s after enabling (0.5 s of load latency); checks come every 2 s.
  world.Seconds(4.5);
  world.Manager().RequestAndLoadRewardedAd(0);
  world.Seconds(1.4);
  EXPECT_TRUE(AdmobManager::Ready(world.Manager()._rewardedAd, 0));
  EXPECT_FALSE(button->interactable);
  world.Seconds(0.2);
  EXPECT_TRUE(button->interactable);
  EXPECT_TRUE(caption->ActiveSelf());
  EXPECT_TRUE(icon->ActiveSelf()) << "every element is shown, the hidden ones too";
}

TEST_F(RewardReady, AReadyAdMakesTheButtonReadyWithinTheSameEnabling) {
  Build(false);
  world.Manager().RequestAndLoadRewardedAd(0);
  world.Seconds(1.0);
  guard->SetEnabled(false);
  EXPECT_FALSE(button->interactable) << "disabling leaves the button as it was";
  guard->SetEnabled(true);
  EXPECT_TRUE(button->interactable);
}

TEST(AdTestPanel, RewardIsAlwaysLoggedAndTheMaxButtonsOnlySayTheNetworkIsMissing) {
  AdsWorld world;
  world.author = [](AdmobManager&, AdsController& c) { c.DebugMode = false; };
  world.Boot();
  auto& panel = world.runtime.CreateObject("Panel").AddComponent<Testingads>();
  panel.REWARD();
  EXPECT_EQ(world.Count("REWARDED"), 1);
  world.Facade().DebugMode = true;
  panel.ShowInterStitial_MAX();
  panel.ShowRewarded_MAX();
  EXPECT_EQ(world.Count("Max SDK is removed from project, Please Add"), 2);
}

}  // namespace
}  // namespace game
