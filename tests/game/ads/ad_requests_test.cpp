// The game's ad requests: the three ad buttons and the level flow reach the facade's AdMob family.

#include <gtest/gtest.h>

#include <algorithm>

#include "game/ads/admob_manager.h"
#include "game/ads/ads_controller.h"
#include "game/ads/ads_launch_options.h"
#include "game/flow/level_manager.h"
#include "game/flow/scene_management.h"
#include "game/services/firebase_object.h"
#include "game/services/status_lines.h"
#include "game/support/game_world.h"
#include "sdk/mobile_ads/simulated_mobile_ads.h"

namespace game {
namespace {

/// The game world of the flow tests with the simulated SDK and the status lines on. The facade of
/// the game world has no ad units, so an interstitial request says "_InterstitialAdUnit is Null".
class AdRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    AdmobManager::_isInitialized.reset();
    ads.Install(world.runtime);
    world.runtime.Provide(&options);
    world.scenes.Add("Level1", [](engine::Runtime& runtime, engine::Scene& scene) {
      auto& level = runtime.CreateObject("LevelManager", &scene).AddComponent<LevelManager>();
      level.gameOverScreen = &runtime.CreateObject("GameOver", &scene);
      level.gameOverScreen->SetActive(false);
      level.levelCompleteScreen = &runtime.CreateObject("LevelComplete", &scene);
      level.levelCompleteScreen->SetActive(false);
    });
    world.startupExtra = [](engine::Runtime& runtime, engine::Scene& scene) {
      runtime.CreateObject("FirebaseObject", &scene).AddComponent<FirebaseObject>();
      runtime.CreateObject("SceneManagement", &scene).AddComponent<SceneManagement>();
    };
    world.Boot();
    world.Frames(1);
    Seen();
  }
  void TearDown() override { SetStatusLinesEnabled(false); }

  /// The lines of the facade's answers to requests since the last call (the kit's start-up goes on beside).
  std::vector<std::string> Seen() {
    const std::vector<std::string> answers = {"Show_BannerAd called but BANNER IS DISABLED",
                                              "_InterstitialAdUnit is Null", "Ads Removed Through RemoveAds Function"};
    std::vector<std::string> lines;
    for (; seen < world.capture.lines.size(); ++seen)
      if (std::find(answers.begin(), answers.end(), world.capture.lines[seen].text) != answers.end())
        lines.push_back(world.capture.lines[seen].text);
    return lines;
  }
  SceneManagement& Buttons() { return *world.runtime.Find("SceneManagement")->GetComponent<SceneManagement>(); }

  sdk::mobile_ads::SimulatedMobileAds ads;  // outlives the world's runtime
  AdsLaunchOptions options{true};
  testing::GameWorld world;
  std::size_t seen = 0;
};

TEST_F(AdRequests, TheAdButtonsAskForBannerOne) {
  Buttons().ButtonSquareBanner();
  Buttons().PauseButton();
  Buttons().DestroySquareBanner();
  EXPECT_EQ(Seen(), std::vector<std::string>(2, "Show_BannerAd called but BANNER IS DISABLED"));
}

TEST_F(AdRequests, ALevelStartAsksForAnInterstitialAndBothEndsForABannerThenAnInterstitial) {
  world.runtime.LoadScene("Level1");
  world.Frames(2);
  EXPECT_EQ(Seen(), std::vector<std::string>{"_InterstitialAdUnit is Null"});
  LevelManager& level = *world.runtime.Find("LevelManager")->GetComponent<LevelManager>();
  level.GameOver();
  world.runtime.Run(119);
  EXPECT_TRUE(Seen().empty());
  world.runtime.Run(2);
  EXPECT_EQ(Seen(), std::vector<std::string>{"Show_BannerAd called but BANNER IS DISABLED"});
  world.runtime.Run(15);
  EXPECT_EQ(Seen(), std::vector<std::string>{"_InterstitialAdUnit is Null"});
  level.numberOfEnemies = 1;
  level.UpdateEnemiesCount();
  world.runtime.Run(2 * 60 + 8);
  EXPECT_EQ(Seen(), std::vector<std::string>{"Show_BannerAd called but BANNER IS DISABLED"});
  world.runtime.Run(16);
  EXPECT_EQ(Seen(), std::vector<std::string>{"_InterstitialAdUnit is Null"});
}

TEST_F(AdRequests, WithAdsRemovedEveryPlacementOnlySaysSo) {
  AdsController::Instance->RemoveAds();
  Buttons().ButtonSquareBanner();
  world.runtime.LoadScene("Level1");
  world.Frames(2);
  EXPECT_EQ(Seen(), std::vector<std::string>(2, "Ads Removed Through RemoveAds Function"));
}

}  // namespace
}  // namespace game
