// The legacy ad manager: its own start-up, interstitial and rewarded ads and the consent form it loads.

#include "game/ads/ads_manager.h"

#include <gtest/gtest.h>

#include "ads_world.h"
#include "game/state/game_manager.h"
#include "game/support/game_world.h"
#include "support/temp_dir.h"

namespace game {
namespace {

/// A runtime with the simulated SDK whose start-up scene holds a game manager and the legacy manager
/// only (no ads facade, whose own requests would mix in).
struct LegacyWorld {
  // Members are built in declaration order, so `data` has its folder before `platform` asks for
  // its path, and `runtime`, declared last, gets a clock, platform, log and scenes that already
  // exist. The SDK is installed and the scene registered here, before Start calls Boot.
  explicit LegacyWorld(sdk::mobile_ads::AdsConfig config)
      : ads(std::move(config)),
        platform(data.Path()),
        runtime({clock, platform, log, &scenes, &testing::GameRegistry().Types()}) {
    log.AddSink(capture);
    ads.Install(runtime);
    scenes.Add("Startup", [this](engine::Runtime&, engine::Scene& scene) {
      runtime.CreateObject("GameManager", &scene).AddComponent<GameManager>();
      auto& legacy = runtime.CreateObject("AdsManager", &scene).AddComponent<AdsManager>();
      legacy.InterAdID = "inter";
      legacy.rewardId = "reward";
      legacy.BannerAdID = "banner";
    });
  }
  sdk::mobile_ads::SimulatedMobileAds ads;  // outlives the runtime
  arena_test::TempDir data;
  engine::FixedStepClock clock{1.0 / 60.0};
  engine::TestPlatform platform;
  engine::Log log;
  engine::CaptureLogSink capture;
  testing::CodeScenes scenes;
  engine::Runtime runtime;
};

class LegacyAds : public ::testing::Test {
 protected:
  /// Boots and runs the first frame, where the legacy manager starts.
  void Start(sdk::mobile_ads::AdsConfig config = {}) {
    // The old world goes before the new one is built, so a test that calls Start twice, as the
    // free-coins loop does, never has two runtimes alive together.
    world.reset();
    world = std::make_unique<LegacyWorld>(std::move(config));
    ads = &world->ads;
    ASSERT_TRUE(world->runtime.Boot());
    Frames(1);
  }
  void Frames(int n) { world->runtime.Run(n); }
  // Dereferences the manager's static instance, so it may be used only after Start has booted the
  // scene.
  AdsManager& Legacy() { return *AdsManager::instance; }
  int Lines(const std::string& text) const { return world->capture.Count(text); }

  std::unique_ptr<LegacyWorld> world;
  sdk::mobile_ads::SimulatedMobileAds* ads = nullptr;
};

// Two frames of 1/60 s make about 0.033 s, past the 0.01 s at which the first request goes out.
// The 60 frames after that give the load time to finish.
TEST_F(LegacyAds, StartsOnItsOwnAndShowsItsInterstitialThenLoadsTheNextAfterAGameTimeDelay) {
  Start();
  Frames(1);
  EXPECT_EQ(ads->LoadRequests(), 1) << "the first interstitial, 0.01 s in";
  Frames(60);
  EXPECT_TRUE(ads->Initialized());
  Legacy().ShowInterAd();
  EXPECT_EQ(ads->AdsOnScreen(), 1);
  // Frames go on running while game time stands still: 30 of them are half a second by the clock,
  // so a delay counted in real time would show up as a second request.
  world->runtime.SetTimeScale(0.0f);
  Frames(30);
  EXPECT_EQ(ads->LoadRequests(), 1) << "the reload waits for game time";
  world->runtime.SetTimeScale(1.0f);
  Frames(2);
  EXPECT_EQ(ads->LoadRequests(), 2);
}

// Only one frame has run, so no ad can be shown yet. The interstitial must log its line, while the
// rewarded ad is checked by its availability and the empty screen.
TEST_F(LegacyAds, NotReadyAdsAreReportedOrIgnored) {
  Start();
  Legacy().ShowInterAd();
  EXPECT_EQ(Lines("Inter not ready"), 1);
  Legacy().ShowRewardAd();
  EXPECT_FALSE(Legacy().RewardAdAvailable());
  EXPECT_EQ(ads->AdsOnScreen(), 0);
}

TEST_F(LegacyAds, FailedLoadsGoToTheErrorLog) {
  sdk::mobile_ads::AdsConfig config;
  config.interstitial.fillRate = 0.0;
  config.rewarded.fillRate = 0.0;
  Start(config);
  Frames(1);
  // The interstitial is requested by the manager itself; the rewarded ad has to be asked for here.
  Legacy().LoadRewardAd();
  Frames(60);
  EXPECT_EQ(Lines("interstitial failed: No fill."), 1);
  EXPECT_EQ(Lines("reward failed: No fill."), 1);
}

TEST_F(LegacyAds, TheRewardFetchesTheNextAdOnlyForTheFreeCoinsOffer) {
  for (bool freeCoins : {false, true}) {
    sdk::mobile_ads::AdsConfig config;
    // Without a closing time the ad stays up until the test ends it with WatchAdToTheEnd.
    config.rewarded.closeAfter.reset();
    Start(config);
    Frames(1);
    // Set after Start, because each Start builds a new GameManager.
    GameManager::instance->watchingFreeCoinsAd = freeCoins;
    Legacy().LoadRewardAd();
    Frames(60);
    ASSERT_TRUE(Legacy().RewardAdAvailable());
    // Taken after the earlier requests, so that only what follows the reward is measured: a count
    // of 2 must stay 2 without the offer and become 3 with it.
    const int loads = ads->LoadRequests();
    Legacy().ShowRewardAd();
    Frames(1);
    ads->WatchAdToTheEnd();
    Frames(70);
    EXPECT_EQ(ads->LoadRequests(), loads + (freeCoins ? 1 : 0)) << freeCoins;
  }
}

TEST_F(LegacyAds, AConsentFormIsLoadedWhereRequiredAndNeverShown) {
  sdk::mobile_ads::AdsConfig config;
  config.consent.required = true;
  Start(config);
  Frames(60);
  EXPECT_FALSE(ads->ConsentFormOnScreen());
  // A form that failed to load would also stay off the screen; the empty error log tells the two
  // apart.
  EXPECT_EQ(world->capture.CountLevel(engine::LogLevel::Error), 0);
  Legacy().CreateBannerView();
  Legacy().LoadBannerAd();
  ASSERT_TRUE(Legacy().bannerView);
  EXPECT_EQ(Legacy().bannerView->Size(), sdk::mobile_ads::AdSize::Banner());
  Legacy().DestroyBanner();
  EXPECT_FALSE(Legacy().bannerView);
}

}  // namespace
}  // namespace game
