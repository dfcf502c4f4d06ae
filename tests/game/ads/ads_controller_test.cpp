// The ads facade: registration and the remove-ads switch, the AdMob family, the absent networks, the
// priority walk and the loading-ad countdown.

#include "game/ads/ads_controller.h"

#include <gtest/gtest.h>

#include "ads_world.h"
#include "game/ads/admob_manager.h"

namespace game {
namespace {

using testing::AdsWorld;

// Without a closing time an ad stays up until CloseAdOnScreen, so checks on the screen, the flags
// and the backdrop do not depend on how long a test runs.
sdk::mobile_ads::AdsConfig StaysUp() {
  sdk::mobile_ads::AdsConfig config;
  for (auto* kind : {&config.interstitial, &config.rewarded, &config.rewardedInterstitial, &config.appOpen})
    kind->closeAfter.reset();
  return config;
}

class Facade : public ::testing::Test {
 protected:
  Facade() : world(StaysUp()) {
    // A test that assigns its own hook replaces this one entirely. It has to do so before booting,
    // and must repeat the app-open setting, as the countdown tests do.
    world.author = [](AdmobManager& m, AdsController&) { m.CanShowAppOpenAtStartup = false; };
  }
  /// Boots and waits until every slot has loaded.
  void BootLoaded() {
    world.Boot();
    world.Seconds(5.0);
    world.NewLines();
  }
  AdsController& F() { return world.Facade(); }
  AdmobManager& M() { return world.Manager(); }
  AdsController::Callback Call(std::string what) {
    return [this, what] { calls.push_back(what); };
  }

  AdsWorld world;
  std::vector<std::string> calls;
};

TEST_F(Facade, TheFirstRunStoresZeroAndOnlyAStoredOneRemovesAds) {
  world.Boot();
  EXPECT_TRUE(AdsController::Instance == &F());
  // The default of -1 tells a stored zero from a key that was never written.
  EXPECT_EQ(world.platform.Prefs().GetInt("AdsRemoved", -1), 0);
  EXPECT_FALSE(F()._adsRemoved);
  // The value 2 shows that the switch compares with exactly 1; a non-zero test would remove ads
  // here too.
  for (int stored : {1, 2}) {
    AdsWorld again;
    again.platform.Prefs().SetInt("AdsRemoved", stored);
    again.Boot();
    EXPECT_EQ(again.Facade()._adsRemoved, stored == 1) << stored;
  }
}

TEST_F(Facade, ASecondFacadeKeepsTheInstanceStartsItsManagerAndGoesAtTheEndOfTheFrame) {
  world.scenes.Add("Duplicate", [](engine::Runtime& runtime, engine::Scene& scene) {
    auto& object = runtime.CreateObject("Second", &scene);
    auto& consent = object.AddComponent<GoogleMobileAdsConsentController>();
    auto& admob = object.AddComponent<AdmobManager>();
    // The duplicate gets its own manager and consent component, wired by hand, so its start-up
    // does not lean on the first facade's objects.
    admob._consentController = &consent;
    object.AddComponent<AdsController>()._admobManager = &admob;
  });
  world.Boot();
  world.Frames(1);
  AdsController* first = &F();
  world.NewLines();
  world.runtime.LoadScene("Duplicate");
  world.Frames(1);
  EXPECT_TRUE(AdsController::Instance == first);
  // Count covers the whole record: one line from the first start-up and one from the duplicate's.
  EXPECT_EQ(world.Count("Banner system is DISABLED"), 2) << "the duplicate ran its manager's start-up";
  // The duplicate is removed only at the end of its frame, so it takes another frame before Find
  // is sure to miss it.
  world.Frames(1);
  EXPECT_EQ(world.runtime.Find("Second"), nullptr);
}

TEST_F(Facade, RemoveAdsBlocksBannersAndInterstitialsButNotRewardedAds) {
  BootLoaded();
  F().RemoveAds();
  // The choice is stored at once, and a facade that boots with a stored 1 starts with ads removed.
  EXPECT_EQ(world.platform.Prefs().GetInt("AdsRemoved"), 1);
  F().ShowBannerAd_Admob(0);
  F().ShowInterstitialAd_Admob();
  F().ShowInterstitialAd_Loading_Admob();
  F().ShowInterstitialAd_All();
  F().ShowInterstitialAd_Loading_All();
  // One line for each of the five blocked calls. The two countdown variants are stopped before
  // they start, so no countdown ends in an ad.
  EXPECT_EQ(world.NewLines(), std::vector<std::string>(5, "Ads Removed Through RemoveAds Function"));
  EXPECT_EQ(world.ads.AdsOnScreen(), 0);
  F().ShowRewardedAd_Admob(Call("reward"));
  EXPECT_EQ(world.ads.AdsOnScreen(), 1);
}

TEST_F(Facade, AShownAdRaisesTheBackdropUntilItCloses) {
  BootLoaded();
  F().ShowInterstitialAd_Admob();
  EXPECT_TRUE(world.backdrop->ActiveSelf());
  world.ads.CloseAdOnScreen();
  // The backdrop goes up within the show call, but its removal waits for the closed event, so a
  // frame is run first.
  world.Frames(1);
  EXPECT_FALSE(world.backdrop->ActiveSelf());
}

TEST_F(Facade, AnInterstitialThatIsNotReadyIsRequestedAndNothingShows) {
  BootLoaded();
  M().DestroyInterstitialAd(0);
  const int loads = world.ads.LoadRequests();
  F().ShowInterstitialAd_Admob();
  EXPECT_EQ(world.ads.LoadRequests(), loads + 1);
  EXPECT_EQ(world.ads.AdsOnScreen(), 0);
  // The manager's own show would have written that the ad is not ready. The silence shows that the
  // facade checks the slot itself and requests the load directly.
  EXPECT_TRUE(world.NewLines().empty());
}

TEST_F(Facade, ARewardedRequestFallsBackToTheRewardedInterstitialThenToFailed) {
  BootLoaded();
  M().DestroyRewardedlAd(0);
  F().ShowRewardedAd_Admob(Call("reward"), Call("failed"));
  EXPECT_TRUE(M().isShowingRewardedInterstitial) << "the stand-in";
  EXPECT_TRUE(M()._rewardedAd[0] == nullptr) << "a rewarded load is under way";
  world.Frames(1);
  world.ads.WatchAdToTheEnd();
  world.ads.CloseAdOnScreen();
  world.Frames(2);
  EXPECT_EQ(calls, std::vector<std::string>{"reward"});

  M().DestroyRewardedlAd(0);
  M().DestroyRewarded_InterstitalAd(0);
  const int loads = world.ads.LoadRequests();
  F().ShowRewardedAd_Admob(Call("reward"), Call("failed"));
  EXPECT_EQ(calls, (std::vector<std::string>{"reward", "failed"}));
  // With both slots empty a single request goes out, not one per kind, and failed runs within the
  // call.
  EXPECT_EQ(world.ads.LoadRequests(), loads + 1);
  world.Seconds(1.0);
  EXPECT_TRUE(M()._rewardedInterstitialAd[0]) << "it is the rewarded interstitial that was requested";
}

TEST_F(Facade, ThePriorityWalkTriesAdMobOncePerEntryUntilAShowStarts) {
  BootLoaded();
  // The value 1 is a network the walk does not handle: it logs an error and moves on instead of
  // ending the walk. The second AdMob entry must not be tried once an ad is up, or the showing
  // guard would write its line.
  F().adPriority = {static_cast<AdNetwork>(1), AdNetwork::AdMob, AdNetwork::AdMob};
  F().ShowRewardedAd_All(Call("reward"), Call("failed"));
  EXPECT_EQ(world.capture.CountLevel(engine::LogLevel::Error), 1);
  EXPECT_EQ(world.Count("No Ad Network is available"), 1);
  EXPECT_EQ(world.ads.AdsOnScreen(), 1);
  EXPECT_EQ(world.NewLines(), std::vector<std::string>{}) << "the second AdMob entry was skipped";
  world.ads.CloseAdOnScreen();
  world.Frames(1);

  M().DestroyRewardedlAd(0);
  M().DestroyRewarded_InterstitalAd(0);
  F().adPriority = {};
  F().ShowRewardedAd_All(Call("reward"), Call("failed"));
  F().adPriority = {AdNetwork::AdMob};
  F().ShowRewardedAd_All(Call("reward"), Call("failed"));
  // Neither an empty list nor an AdMob entry with nothing ready reaches failed. This differs from
  // ShowRewardedAd_Admob, which does call it, so callers of the walk cannot wait for an answer.
  EXPECT_TRUE(calls.empty()) << "nothing ready: neither callback";
}

TEST_F(Facade, TheAbsentNetworksOnlySaySoAndNeverCallBack) {
  world.Boot();
  world.NewLines();
  F().ShowInterstitialAd_Max();
  F().ShowRewardedAd_Max(Call("reward"), Call("failed"));
  F().Test_ShowReward_Max();
  F().ShowRewardedAd_VexaAds(Call("reward"), Call("failed"));
  F().ShowInterstitialAd_VexaAds();
  // Five calls but three lines: the Max calls report and the VexaAds calls are silent. Passed
  // callbacks are dropped, failed included.
  EXPECT_EQ(world.NewLines(), std::vector<std::string>(3, "Max SDK is removed from project, Please Add"));
  EXPECT_TRUE(calls.empty());
}

TEST_F(Facade, TheTestRewardConfirmsByAStatusLine) {
  BootLoaded();
  F().Test_ShowReward_Admob();
  world.Frames(1);
  world.ads.WatchAdToTheEnd();
  world.Frames(1);
  EXPECT_EQ(world.Count("Reward Given"), 1);
}

class Countdown : public Facade {};

TEST_F(Countdown, CountsWholeRealSecondsWhilePausedThenShows) {
  world.author = [](AdmobManager& m, AdsController& c) {
    m.CanShowAppOpenAtStartup = false;
    c._LoadingAdStuff._CountdownTime = 3;
  };
  BootLoaded();
  EXPECT_FALSE(world.panel->ActiveSelf()) << "hidden at the first frame";
  // Each of the per-slot countdowns, and the ad it shows at its end.
  struct Case {
    const char* name;
    // Plain function pointers are enough because the lambdas in the table capture nothing.
    void (*start)(AdsController&);
    bool AdmobManager::*showing;
  };
  // clang-format off
  const Case cases[] = {
      {"interstitial",          [](AdsController& c) { c.ShowInterstitialAd_Loading_Admob(); },
                                &AdmobManager::isShowingInterstitial},
      {"rewarded",              [](AdsController& c) { c.ShowRewardedAd_Loading_Admob([] {}); },
                                &AdmobManager::isShowingRewarded},
      {"rewarded interstitial", [](AdsController& c) { c.ShowRewardedInterstitial_Loading_Admob([] {}); },
                                &AdmobManager::isShowingRewardedInterstitial},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.runtime.SetTimeScale(0.0f);  // a paused game
    c.start(F());
    EXPECT_TRUE(world.panel->ActiveSelf());
    EXPECT_TRUE(world.panelBackground->ActiveSelf());
    // The first text is read before any time passes, so "3" must appear at once. After that one
    // number is read per second, and at "0" the panel is hidden and the ad is up.
    std::vector<std::string> shown{world.countdown->text};
    for (int second = 0; second < 3; ++second) {
      world.Seconds(1.0);
      shown.push_back(world.countdown->text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "0"}));
    EXPECT_FALSE(world.panel->ActiveSelf());
    EXPECT_TRUE(M().*c.showing);
    EXPECT_EQ(world.runtime.GetTime().timeScale, 0.0f) << "a per-slot countdown leaves a paused game paused";
    world.ads.CloseAdOnScreen();
    // All cases share one world, so the ad must be gone and its slot filled before the next
    // countdown starts.
    world.Seconds(5.0);  // closed, and every slot loaded again
  }
}

TEST_F(Countdown, TheAllCountdownLeavesTheGameRunning) {
  world.author = [](AdmobManager& m, AdsController& c) {
    m.CanShowAppOpenAtStartup = false;
    c._LoadingAdStuff._CountdownTime = 2;
  };
  BootLoaded();
  world.runtime.SetTimeScale(0.0f);
  F().ShowRewardedAd_Loading_All(Call("reward"), Call("failed"));
  // Two seconds of countdown and a small margin. The game was paused at 0 beforehand, yet the
  // scale ends at 1, unlike after the per-slot countdowns.
  world.Seconds(2.1);
  EXPECT_EQ(world.runtime.GetTime().timeScale, 1.0f);
  EXPECT_TRUE(M().isShowingRewarded);
}

TEST_F(Countdown, ShowWhenLoadedStillShowsTheFullTimeForOneSecond) {
  world.author = [](AdmobManager& m, AdsController& c) {
    m.CanShowAppOpenAtStartup = false;
    c._LoadingAdStuff._CountdownTime = 5;
    c._LoadingAdStuff.ShowWhenLoaded = true;
    c._LoadingAdStuff.PauseTimeScale = false;
  };
  BootLoaded();
  F().ShowInterstitialAd_Loading_Admob();
  EXPECT_EQ(world.countdown->text, "5");
  // The ad is loaded from the start, but the check comes only after a full second: nothing at 0.9
  // s, the ad at 1.1 s. The text goes from "5" straight to "0" without the numbers between.
  world.Seconds(0.9);
  EXPECT_FALSE(M().isShowingInterstitial);
  world.Seconds(0.2);
  EXPECT_TRUE(M().isShowingInterstitial);
  EXPECT_EQ(world.countdown->text, "0");
  EXPECT_EQ(world.runtime.GetTime().timeScale, 1.0f);
}

TEST_F(Countdown, ZeroSecondsShowsAndHidesThePanelInTheSameCall) {
  world.author = [](AdmobManager& m, AdsController& c) {
    m.CanShowAppOpenAtStartup = false;
    c._LoadingAdStuff._CountdownTime = 0;
  };
  BootLoaded();
  F().ShowRewardedAd_Loading_Admob(Call("reward"), Call("failed"));
  // No frame runs between the call and these checks, so panel, text and ad must all have reached
  // their final state inside the call.
  EXPECT_FALSE(world.panel->ActiveSelf());
  EXPECT_EQ(world.countdown->text, "0");
  EXPECT_TRUE(M().isShowingRewarded);
  EXPECT_EQ(world.runtime.GetTime().timeScale, 1.0f);
}

}  // namespace
}  // namespace game
