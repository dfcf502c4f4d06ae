/*
 * Drives the simulated ads SDK inside a runtime with a fixed 1/60 s clock and checks what happens
 * and in which frame. A test that shows an ad configures a world, loads the ad, runs frames until
 * the completion hands it over, adds handlers where events matter, and then shows it. Events
 * arrive in a later frame and not inside the call, so handlers added before that frame see them.
 * Closing an ad or watching it to the end is done through calls on the SDK, which return an empty
 * string on success and a reason otherwise.
 */
#include "sdk/mobile_ads/simulated_mobile_ads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk_world.h"

namespace sdk::mobile_ads {
namespace {

using testing::SdkWorld;

/// What a load's completion handed over.
struct Outcome {
  // Tells a completion that brought neither an ad nor an error from one that has not run yet; the
  // other two fields are empty in both cases.
  bool called = false;
  std::shared_ptr<InterstitialAd> ad;
  std::optional<AdError> error;
};

// The returned function keeps a reference to `outcome`, so the outcome has to live for as long as
// frames may still deliver the load. Storing the ad there also keeps it alive for the test.
LoadCompletion<InterstitialAd> Record(Outcome& outcome) {
  return [&outcome](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error) {
    outcome.called = true;
    outcome.ad = std::move(ad);
    outcome.error = std::move(error);
  };
}

TEST(SimulatedMobileAds, HelloALoadCompletesAfterItsLatencyWithAnAdThatShowsAndCloses) {
  SdkWorld world;
  // Looks the SDK up by its interface, as game code would, and the next line confirms that this
  // finds the installed simulation.
  auto* sdk = world.runtime.Module<MobileAds>();
  ASSERT_EQ(sdk, &world.ads);
  Outcome loaded;
  sdk->LoadInterstitial("unit", AdRequest{}, Record(loaded));
  EXPECT_FALSE(loaded.called) << "never inside the call that caused it";
  // Runs 27 frames (0.45 * 60 + 0.5, cut to a whole number), and the next call adds 6. The default
  // latency must therefore end after 0.45 s and by 0.55 s.
  world.Seconds(0.45);
  EXPECT_FALSE(loaded.called);
  world.Seconds(0.1);
  ASSERT_TRUE(loaded.called);
  ASSERT_TRUE(loaded.ad);
  EXPECT_FALSE(loaded.error);
  EXPECT_TRUE(loaded.ad->CanShowAd());

  std::vector<std::string> events;
  loaded.ad->OnAdFullScreenContentOpened.Add([&] { events.push_back("opened"); });
  loaded.ad->OnAdPaid.Add(
      [&](std::optional<AdValue> value) { events.push_back(value ? "paid" : "paid without value"); });
  loaded.ad->OnAdFullScreenContentClosed.Add([&] { events.push_back("closed"); });
  loaded.ad->Show();
  // Show only starts the process: no event is raised yet, but the ad already counts as used.
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(loaded.ad->CanShowAd()) << "an ad shows once";
  world.runtime.Step();
  EXPECT_EQ(events, (std::vector<std::string>{"opened", "paid"}));
  EXPECT_EQ(world.ads.AdsOnScreen(), 1);
  EXPECT_EQ(world.ads.CloseAdOnScreen(), "");
  // Closing is accepted at once, yet the closed event waits for the next frame, so the list still
  // holds only "opened" and "paid".
  EXPECT_EQ(events.size(), 2u);
  world.runtime.Step();
  EXPECT_EQ(events.back(), "closed");
  EXPECT_EQ(world.ads.AdsOnScreen(), 0);
  EXPECT_EQ(world.ads.CloseAdOnScreen(), "no ad is on screen");
}

TEST(SimulatedMobileAds, ALoadFillsFailsOrCompletesWithNeitherAsConfigured) {
  struct Case {
    double fillRate;
    bool neither;
    bool ad;
    std::optional<std::string> error;
  };
  // Rates of 1.0 and 0.0 make the outcome certain, so these cases do not depend on the random
  // seed. The last two differ only in the flag that drops the error.
  const Case cases[] = {
      {1.0, false, true, std::nullopt}, {0.0, false, false, std::string("No fill.")}, {0.0, true, false, std::nullopt}};
  for (const Case& c : cases) {
    AdsConfig config;
    config.interstitial.fillRate = c.fillRate;
    config.interstitial.noFillGivesNeither = c.neither;
    SdkWorld world(config);
    Outcome loaded;
    world.ads.LoadInterstitial("unit", AdRequest{}, Record(loaded));
    world.Seconds(1.0);
    ASSERT_TRUE(loaded.called);
    EXPECT_EQ(static_cast<bool>(loaded.ad), c.ad) << c.fillRate;
    // Reduces the error to its message, keeping "no error" as an empty optional, so both sides
    // have the same type.
    EXPECT_EQ(loaded.error ? std::optional<std::string>(loaded.error->message) : std::nullopt, c.error);
  }
}

TEST(SimulatedMobileAds, TheSameSeedDrawsTheSameFills) {
  auto fills = [](std::uint64_t seed) {
    AdsConfig config;
    config.interstitial.fillRate = 0.5;
    // With no latency, all 32 loads complete in the single step below.
    config.interstitial.latency = 0.0;
    SdkWorld world(config);
    // Has to come before the loads, since the fills are drawn from the platform's generator.
    world.platform.GetRandom().Seed(seed);
    std::vector<bool> filled(32, false);
    for (std::size_t i = 0; i < filled.size(); ++i)
      world.ads.LoadInterstitial("unit", AdRequest{}, [&filled, i](auto ad, auto) { filled[i] = ad != nullptr; });
    world.runtime.Step();
    return filled;
  };
  EXPECT_EQ(fills(7), fills(7));
  // With 32 draws at a rate of 0.5, two unrelated sequences would agree about once in 2^32 tries.
  // The seeds are fixed, so the result is the same on each run.
  EXPECT_NE(fills(7), fills(8));
}

TEST(SimulatedMobileAds, AShownAdClosesByItselfAfterItsTimeAndPaysTheRewardOnlyWhenEarned) {
  for (bool earned : {true, false}) {
    AdsConfig config;
    config.rewarded.closeAfter = 2.0;
    config.rewarded.rewardEarned = earned;
    SdkWorld world(config);
    std::shared_ptr<RewardedAd> ad;
    world.ads.LoadRewarded("unit", AdRequest{}, [&](std::shared_ptr<RewardedAd> loaded, auto) { ad = loaded; });
    world.Seconds(1.0);
    ASSERT_TRUE(ad);
    std::vector<std::string> events;
    ad->OnAdFullScreenContentClosed.Add([&] { events.push_back("closed"); });
    ad->Show([&](Reward) { events.push_back("reward"); });
    // 1.9 s is 114 frames, just short of the 120 that make up closeAfter; the 12 frames after it
    // pass that point. The reward is thus seen to come near the close and not when the ad opens.
    world.Seconds(1.9);
    EXPECT_TRUE(events.empty());
    world.Seconds(0.2);
    // The order counts: the reward is raised before the close, so a game can still grant it when
    // it handles the closed event.
    const std::vector<std::string> expected =
        earned ? std::vector<std::string>{"reward", "closed"} : std::vector<std::string>{"closed"};
    EXPECT_EQ(events, expected);
  }
}

TEST(SimulatedMobileAds, TheUserWatchesARewardedAdToTheEndThenClosesIt) {
  AdsConfig config;
  // An empty closeAfter turns the automatic close off, leaving the ad up until the test closes it.
  config.rewarded.closeAfter.reset();
  SdkWorld world(config);
  std::shared_ptr<RewardedAd> ad;
  world.ads.LoadRewarded("unit", AdRequest{}, [&](std::shared_ptr<RewardedAd> loaded, auto) { ad = loaded; });
  world.Seconds(1.0);
  ASSERT_TRUE(ad);
  int rewards = 0;
  ad->Show([&](Reward) { ++rewards; });
  world.Seconds(60.0);
  EXPECT_EQ(world.ads.AdsOnScreen(), 1) << "without closeAfter the ad waits for the user";
  EXPECT_EQ(world.ads.WatchAdToTheEnd(), "");
  // The call has succeeded, but the reward handler runs in the next frame, like the other events.
  EXPECT_EQ(rewards, 0);
  world.runtime.Step();
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(world.ads.WatchAdToTheEnd(), "the reward of the ad on screen has been given already");
  EXPECT_EQ(world.ads.CloseAdOnScreen(), "");
  world.runtime.Step();
  // Closing after the reward was given must not pay it a second time.
  EXPECT_EQ(rewards, 1);
}

TEST(SimulatedMobileAds, AnInterstitialOnScreenGivesNoReward) {
  SdkWorld world;
  std::shared_ptr<InterstitialAd> ad;
  world.ads.LoadInterstitial("unit", AdRequest{}, [&](std::shared_ptr<InterstitialAd> loaded, auto) { ad = loaded; });
  world.Seconds(1.0);
  ad->Show();
  // No frame has run since Show, yet the answer speaks of an ad on screen, so the ad counts as
  // shown straight away.
  EXPECT_EQ(world.ads.WatchAdToTheEnd(), "the ad on screen gives no reward");
}

TEST(SimulatedMobileAds, ShowingFailsToOpenAtTheConfiguredRateAndASecondShowFailsToo) {
  AdsConfig config;
  // A rate of 1.0 makes the failure certain. The opened handler below writes to the same list, so
  // an unexpected opening would show up in the comparison.
  config.interstitial.failToOpenRate = 1.0;
  config.interstitial.openError = "Screen busy.";
  SdkWorld world(config);
  std::shared_ptr<InterstitialAd> ad;
  world.ads.LoadInterstitial("unit", AdRequest{}, [&](std::shared_ptr<InterstitialAd> loaded, auto) { ad = loaded; });
  world.Seconds(1.0);
  std::vector<std::string> errors;
  ad->OnAdFullScreenContentFailed.Add([&](std::optional<AdError> e) { errors.push_back(e ? e->message : "?"); });
  ad->OnAdFullScreenContentOpened.Add([&] { errors.push_back("opened"); });
  ad->Show();
  world.runtime.Step();
  ad->Show();
  world.runtime.Step();
  // The two messages differ because the failed first attempt has already used up the ad. The
  // second Show is refused for that reason and does not try to open again.
  EXPECT_EQ(errors, (std::vector<std::string>{"Screen busy.", "The ad has already been shown."}));
  EXPECT_EQ(world.ads.AdsOnScreen(), 0);
}

TEST(SimulatedMobileAds, ADestroyedAdRaisesNothingMoreAndAnAdLetGoWhileShownStillReportsItsClose) {
  SdkWorld world;
  std::shared_ptr<InterstitialAd> ad;
  world.ads.LoadInterstitial("unit", AdRequest{}, [&](std::shared_ptr<InterstitialAd> loaded, auto) { ad = loaded; });
  world.Seconds(1.0);
  int closed = 0;
  ad->OnAdFullScreenContentClosed.Add([&] { ++closed; });
  ad->Show();
  ad.reset();  // the game let it go; the SDK keeps it while it is up
  // The handler was added before the pointer was dropped, and it still has to fire after the
  // close.
  world.runtime.Step();
  EXPECT_EQ(world.ads.CloseAdOnScreen(), "");
  world.runtime.Step();
  EXPECT_EQ(closed, 1);

  world.ads.LoadInterstitial("unit", AdRequest{}, [&](std::shared_ptr<InterstitialAd> loaded, auto) { ad = loaded; });
  world.Seconds(1.0);
  // Reuses the `closed` counter for the opened event, so a count that stays at 1 proves that this
  // second ad raised nothing.
  ad->OnAdFullScreenContentOpened.Add([&] { ++closed; });
  ad->Show();
  // Destroyed before any frame has run, which must drop the opened event that Show had pending.
  // The ten seconds after it outlast the interstitial's default closeAfter of 5 seconds.
  ad->Destroy();
  world.Seconds(10.0);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(world.ads.AdsOnScreen(), 0);
}

TEST(SimulatedMobileAds, AnEmptyAdUnitIsAnInvalidRequest) {
  SdkWorld world;
  Outcome loaded;
  world.ads.LoadInterstitial("", AdRequest{}, Record(loaded));
  // One frame is enough, so the refusal does not wait for the load latency.
  world.runtime.Step();
  ASSERT_TRUE(loaded.error);
  EXPECT_EQ(loaded.error->code, 1);
}

TEST(SimulatedMobileAds, InitialisationCompletesOrFailsAfterItsDelay) {
  for (bool fails : {false, true}) {
    AdsConfig config;
    config.initializationDelay = 0.5;
    config.initializationFails = fails;
    SdkWorld world(config);
    int calls = 0;
    bool status = false;
    world.ads.Initialize([&](std::optional<InitializationStatus> s) {
      ++calls;
      status = s.has_value();
    });
    // 24 frames fall short of the 30 that make up the 0.5 s delay, and the 12 that follow pass it.
    // The completion runs once in both cases; failure shows as an empty status.
    world.Seconds(0.4);
    EXPECT_EQ(calls, 0);
    world.Seconds(0.2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(status, !fails);
    EXPECT_EQ(world.ads.Initialized(), !fails);
  }
}

TEST(SimulatedMobileAds, FocusChangesReachTheAppStateSubscribersBetweenFrames) {
  SdkWorld world;
  std::vector<AppState> states;
  // Add returns a token, kept here for the first subscriber only because Remove needs it.
  auto first = world.ads.AppStateChanged.Add([&](AppState s) { states.push_back(s); });
  world.ads.AppStateChanged.Add([&](AppState s) { states.push_back(s); });
  world.runtime.SetFocus(false);
  EXPECT_TRUE(states.empty());
  world.runtime.Step();
  // Background appears twice because there are two subscribers, not two focus changes. After one
  // is removed, regaining focus adds a single entry, which makes three.
  EXPECT_EQ(states, (std::vector<AppState>{AppState::Background, AppState::Background}));
  world.ads.AppStateChanged.Remove(first);
  world.runtime.SetFocus(true);
  world.runtime.Step();
  EXPECT_EQ(states.back(), AppState::Foreground);
  EXPECT_EQ(states.size(), 3u);
}

TEST(SimulatedMobileAds, DeviceMemoryComesFromTheConfigurationOrThePlatform) {
  SdkWorld plain;
  // Set after the world was built, so the SDK must ask the platform at the time of the call
  // instead of keeping an earlier figure.
  plain.platform.memoryMegabytes = 3000;
  EXPECT_EQ(plain.ads.SystemMemoryMegabytes(), 3000);
  AdsConfig config;
  config.deviceMemoryMegabytes = 512;
  SdkWorld small(config);
  EXPECT_EQ(small.ads.SystemMemoryMegabytes(), 512);
}

TEST(SimulatedMobileAds, TheAdOnTopTellsItsFormatItsRewardAndTheTimeLeft) {
  AdsConfig config;
  config.rewarded.closeAfter = 4.0;
  SdkWorld world(config);
  EXPECT_FALSE(world.ads.AdOnTop());
  std::shared_ptr<RewardedAd> ad;
  world.ads.LoadRewarded("unit", AdRequest{}, [&](std::shared_ptr<RewardedAd> loaded, auto) { ad = loaded; });
  world.Seconds(1.0);
  ASSERT_TRUE(ad);
  ad->Show([](Reward) {});
  world.Seconds(1.0);
  std::optional<ShownAd> top = world.ads.AdOnTop();
  ASSERT_TRUE(top);
  EXPECT_EQ(top->format, AdFormat::Rewarded);
  EXPECT_TRUE(top->rewarded);
  EXPECT_FALSE(top->rewardGiven);
  ASSERT_TRUE(top->secondsLeft);
  // The ad closes 4 s after it is shown and 1 s has passed, leaving 3 s. The tolerance of 0.05 s
  // allows for three frames of 1/60 s.
  EXPECT_NEAR(*top->secondsLeft, 3.0, 0.05);
  EXPECT_EQ(world.ads.WatchAdToTheEnd(), "");
  // The reported state changes within the call, before the frame that would run the reward
  // handler. The same holds for closing: AdOnTop is empty at once.
  EXPECT_TRUE(world.ads.AdOnTop()->rewardGiven);
  EXPECT_EQ(world.ads.CloseAdOnScreen(), "");
  EXPECT_FALSE(world.ads.AdOnTop());
}

}  // namespace
}  // namespace sdk::mobile_ads
