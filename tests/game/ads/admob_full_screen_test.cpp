// The AdMob manager's interstitial, rewarded and rewarded-interstitial slots.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ads_world.h"
#include "game/ads/admob_manager.h"

namespace game {
namespace {

using testing::AdsWorld;
using testing::InOrder;

/// A world whose slots have all loaded (the shown ads stay up until closed); no app-open ad at start.
class FullScreen : public ::testing::Test {
 protected:
  // The boot hook is set in the constructor, so it is in place before SetUp boots the world.
  // Without it an app-open ad could be on screen when a test starts, and the showing guard would
  // then turn away the shows under test.
  explicit FullScreen(sdk::mobile_ads::AdsConfig config = Config()) : world(std::move(config)) {
    world.author = [](AdmobManager& m, AdsController&) { m.CanShowAppOpenAtStartup = false; };
  }
  static sdk::mobile_ads::AdsConfig Config() {
    sdk::mobile_ads::AdsConfig config;
    // The list holds pointers because the loop has to change the members of this config; a list of
    // values would reset copies and leave the config as it was.
    for (auto* kind : {&config.interstitial, &config.rewarded, &config.rewardedInterstitial, &config.appOpen})
      kind->closeAfter.reset();
    return config;
  }
  // Five seconds leave time for consent, initialisation and the staggered first loads. The ASSERTs
  // stop a test here if a slot is still empty, since a show would then take the "not ready" path.
  // The last call drains the start-up's status lines, so the next NewLines in a test returns what
  // that test caused.
  void SetUp() override {
    world.Boot();
    world.Seconds(5.0);
    ASSERT_TRUE(AdmobManager::Ready(M()._interstitialAd, 0));
    ASSERT_TRUE(AdmobManager::Ready(M()._rewardedAd, 0));
    ASSERT_TRUE(AdmobManager::Ready(M()._rewardedInterstitialAd, 0));
    world.NewLines();
  }
  AdmobManager& M() { return world.Manager(); }

  AdsWorld world;
  std::vector<std::string> calls;
  // The text is captured by value because the callback runs after Call has returned, while the
  // record is reached through this, so a callback must not run after the fixture is gone. The
  // order of entries in calls is the order in which the callbacks ran.
  AdmobManager::Callback Call(std::string what) {
    return [this, what] { calls.push_back(what); };
  }
};

TEST_F(FullScreen, AShowRequestsTheAdThenSetsTheFlagThenRaisesShown) {
  bool flagWhenShown = false;
  int onScreenWhenShown = 0;
  // The state is sampled inside the handler because a check after the call could not tell whether
  // the flag and the ad came before or after the event. Both starting values are the failing ones,
  // so an event that is never raised fails the test too.
  M().FullScreenAd_Shown.Add([&] {
    flagWhenShown = M().isShowingRewarded;
    onScreenWhenShown = world.ads.AdsOnScreen();
  });
  M().ShowRewardedAd(0, Call("reward"), Call("failed"));
  EXPECT_TRUE(flagWhenShown);
  EXPECT_EQ(onScreenWhenShown, 1);
  world.Frames(1);
  EXPECT_EQ(world.NewLines(), std::vector<std::string>{"Rewarded ad full screen content opened."});
  EXPECT_TRUE(calls.empty());
}

TEST_F(FullScreen, TheGuardComesBeforeAnythingAboutTheAd) {
  // The flag is set by hand with no ad on screen, and it belongs to a different kind from the
  // first three shows. Each of those gets an index that would leave another trace if the range
  // were checked first: a failed callback, a line of its own or both.
  M().isShowingAppopen = true;
  const int loads = world.ads.LoadRequests();
  M().ShowRewardedAd(-1, Call("reward"), Call("failed"));            // out of range, else _failed
  M().ShowRewardedInterstitalAd(9, Call("reward"), Call("failed"));  // out of range, else _failed and a line
  M().ShowInterstitialAd(-1);                                        // out of range, else its own line
  M().ShowAppOpenAdIfAvailable();
  // One identical line per call, and nothing else: a caller turned away by the guard gets neither
  // reward nor failed, and no load is requested on its behalf.
  EXPECT_EQ(world.NewLines(), std::vector<std::string>(4, "AnyFullScreenAdShowing == true"));
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(world.ads.LoadRequests(), loads);
  EXPECT_EQ(world.ads.AdsOnScreen(), 0);
}

TEST_F(FullScreen, OutOfRangeShowsDifferByKind) {
  // The slot count is the first index past the end, so -1 and slots test both edges of the valid
  // range 0 to slots - 1.
  const int slots = static_cast<int>(M()._rewardedAd.size());
  M().ShowRewardedAd(-1, Call("reward"), Call("failed"));
  M().ShowRewardedAd(slots, Call("reward"), Call("failed"));
  // The rewarded show reports a bad index through failed alone, the rewarded interstitial through
  // failed and a line, and the interstitial, which takes no callbacks, through a line alone.
  EXPECT_EQ(calls, (std::vector<std::string>{"failed", "failed"}));
  EXPECT_TRUE(world.NewLines().empty());
  calls.clear();
  M().ShowRewardedInterstitalAd(-1, Call("reward"), Call("failed"));
  EXPECT_EQ(calls, std::vector<std::string>{"failed"});
  EXPECT_EQ(world.NewLines(), std::vector<std::string>{"Rewarded_Interstitalad is not ready yet, failed."});
  M().ShowInterstitialAd(-1);
  EXPECT_EQ(world.NewLines(), std::vector<std::string>{"Interstitial Ad -1 is Out of bound"});
}

TEST_F(FullScreen, AnEmptyRewardedSlotCallsFailedFirstThenRequestsALoad) {
  M().DestroyRewardedlAd(0);
  const int loads = world.ads.LoadRequests();
  // Starting at -1 makes a callback that never runs fail the comparison below. The callback
  // samples the request count: if it is still equal to loads, failed ran before the new load was
  // requested.
  int loadsWhenFailed = -1;
  M().ShowRewardedAd(0, Call("reward"), [&] { loadsWhenFailed = world.ads.LoadRequests(); });
  EXPECT_EQ(loadsWhenFailed, loads);
  EXPECT_EQ(world.ads.LoadRequests(), loads + 1);
  M().DestroyInterstitialAd(0);
  M().ShowInterstitialAd(0);
  // With N requests at the start, the empty rewarded slot makes it N + 1 and the empty
  // interstitial slot N + 2. Only the interstitial also writes a line; the rewarded show has told
  // its caller through failed.
  EXPECT_EQ(world.ads.LoadRequests(), loads + 2);
  EXPECT_EQ(world.NewLines(), std::vector<std::string>{"Interstitial ad 0 is not ready yet."});
}

TEST_F(FullScreen, LoadRefusalsDifferByKind) {
  // Three calls but two lines: the rewarded interstitial refuses a bad index silently.
  M().RequestAndLoadInterstitialAd(5);
  M().RequestAndLoadRewardedAd(5);
  M().RequestAndLoadRewarded_InterstitalAd(5);
  EXPECT_EQ(world.NewLines(),
            (std::vector<std::string>{"_interstitialAd 5 is Out of bound", "Rewarded Ad 5 is Out of bound"}));
  // With the unit lists empty the silent kind changes: now the interstitial load says nothing,
  // while the other two report their missing list.
  M()._InterstitialAdUnit.clear();
  M()._RewardedAdUnit.clear();
  M()._RewardedInterstitalAdUnit.clear();
  M().RequestAndLoadInterstitialAd(0);
  M().RequestAndLoadRewardedAd(0);
  M().RequestAndLoadRewarded_InterstitalAd(0);
  EXPECT_EQ(world.NewLines(),
            (std::vector<std::string>{"_RewardedAdUnit is Null", "_RewardedInterstitalAdUnit is Null"}));
  // Index 9 is out of range as well, yet the line is about the missing unit list. With the list
  // filled, an out-of-range destroy is silent, as the next test shows, so the list is looked at
  // before the index.
  M().DestroyInterstitialAd(9);
  EXPECT_EQ(world.NewLines(), std::vector<std::string>{"_InterstitialAdUnit is Null"});
}

// The indices lie well past the end, below zero and, with 1, just past the single slot. The last
// check makes sure that a bad index is not redirected to slot 0, whose ad must survive.
TEST_F(FullScreen, DestroyOutOfRangeDoesNothing) {
  M().DestroyInterstitialAd(3);
  M().DestroyRewardedlAd(-2);
  M().DestroyRewarded_InterstitalAd(1);
  EXPECT_TRUE(world.NewLines().empty());
  EXPECT_TRUE(M()._rewardedAd[0]);
}

TEST_F(FullScreen, ClosingAnInterstitialRequestsTheNextOneBeforeClearingTheFlag) {
  M().ShowInterstitialAd(0);
  world.Frames(1);
  ASSERT_TRUE(M().isShowingInterstitial);
  const int loads = world.ads.LoadRequests();
  // The flag starts as true so that a closed event which never comes fails the test instead of
  // passing it by default.
  bool flagAtClose = true;
  int loadsAtClose = 0;
  std::size_t linesAtClose = 0;
  // The handler records what a listener can rely on when the event arrives: the flag is already
  // down and the next load already requested. A listener that shows another ad from here is
  // therefore not stopped by this ad's flag.
  M().FullScreenAd_Closed.Add([&] {
    flagAtClose = M().isShowingInterstitial;
    loadsAtClose = world.ads.LoadRequests();
    linesAtClose = world.Lines().size();
  });
  world.NewLines();
  ASSERT_EQ(world.ads.CloseAdOnScreen(), "");
  world.Frames(1);
  EXPECT_FALSE(flagAtClose);
  EXPECT_EQ(loadsAtClose, loads + 1);
  EXPECT_EQ(world.NewLines(), std::vector<std::string>{"Interstitial ad 0 full screen content closed. "});
  // Lines keeps the whole record, even after NewLines has drained it. If 20 lines exist when the
  // event is raised, 21 must exist afterwards, the extra one being the closed line.
  EXPECT_EQ(linesAtClose, world.Lines().size() - 1) << "the status line comes last";
  world.Seconds(1.0);
  EXPECT_TRUE(AdmobManager::Ready(M()._interstitialAd, 0)) << "the slot loaded again";
}

TEST_F(FullScreen, ARewardedAdPaysItsRewardWhenWatchedToTheEndAndReloadsOnClose) {
  M().ShowRewardedAd(0, Call("reward"), Call("failed"));
  world.Frames(1);
  EXPECT_EQ(world.ads.WatchAdToTheEnd(), "");
  world.Frames(1);
  // The reward is paid while the ad is still up; closing comes later and must not be needed for
  // it.
  EXPECT_EQ(calls, std::vector<std::string>{"reward"});
  EXPECT_EQ(world.ads.CloseAdOnScreen(), "");
  world.Frames(1);
  EXPECT_FALSE(M().isShowingRewarded);
  EXPECT_TRUE(InOrder(world.NewLines(),
                      {"Rewarded ad full screen content opened.", "Rewarded ad full screen content closed."}));
  world.Seconds(1.0);
  EXPECT_TRUE(AdmobManager::Ready(M()._rewardedAd, 0));
}

TEST_F(FullScreen, ARewardedInterstitialWorksAlike) {
  M().ShowRewardedInterstitalAd(0, Call("reward"), Call("failed"));
  // The flag is already set when the show returns, before a frame has run.
  EXPECT_TRUE(M().isShowingRewardedInterstitial);
  world.Frames(1);
  // Watching and closing follow each other with no frame between, so both outcomes are pending
  // together. The reward must still arrive exactly once and the opened line must still precede the
  // closed one.
  world.ads.WatchAdToTheEnd();
  world.ads.CloseAdOnScreen();
  world.Frames(2);
  EXPECT_EQ(calls, std::vector<std::string>{"reward"});
  EXPECT_EQ(world.NewLines(), (std::vector<std::string>{"Rewarded interstitial ad full screen content opened.",
                                                        "Rewarded interstitial ad full screen content closed."}));
}

class FullScreenFailing : public FullScreen {
 protected:
  // Failing is static because it runs before the base class is constructed. Loading is left alone,
  // so the ready checks in SetUp still pass and only the opening fails; a rate of 1.0 makes that
  // certain.
  FullScreenFailing() : FullScreen(Failing()) {}
  static sdk::mobile_ads::AdsConfig Failing() {
    auto config = Config();
    config.rewarded.failToOpenRate = 1.0;
    config.rewarded.openError = "Busy.";
    return config;
  }
};

// The failed callback covers an ad that could not be attempted, such as an empty slot or a bad
// index. Once the ad has been asked to open, a failure arrives as FullScreenAd_Closed with the
// flag cleared, so code waiting for the end of a show is released without knowing why it ended.
TEST_F(FullScreenFailing, AFailureToOpenIsReportedByTheEventNotByFailed) {
  int closedEvents = 0;
  M().FullScreenAd_Closed.Add([&] { ++closedEvents; });
  M().ShowRewardedAd(0, Call("reward"), Call("failed"));
  world.Frames(1);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(closedEvents, 1);
  EXPECT_FALSE(M().isShowingRewarded);
  EXPECT_EQ(world.NewLines(),
            std::vector<std::string>{"Rewarded ad failed to open full screen content with error : Busy."});
}

TEST(FullScreenLoads, LoadErrorsAndEmptyCompletionsAreStatusLines) {
  for (bool neither : {false, true}) {
    sdk::mobile_ads::AdsConfig config;
    for (auto* kind : {&config.interstitial, &config.rewarded, &config.rewardedInterstitial}) {
      kind->fillRate = 0.0;
      kind->error = "No fill.";
      // With this set, a load without fill completes with neither an ad nor an error, a case
      // separate from an error and with its own text for each kind.
      kind->noFillGivesNeither = neither;
    }
    AdsWorld world(config);
    world.Boot();
    world.Seconds(5.0);
    const std::vector<std::string> expected =
        neither ? std::vector<
                      std::string>{"Unexpected error: Interstitial ad  0 load event fired with null ad and null error.",
                                   "Unexpected error: Rewarded load event fired with null ad and null error.",
                                   "RewardedInterstital ad failed to load."}
                : std::vector<std::string>{"Interstitial ad 0 failed to load an ad with error : No fill.",
                                           "Rewarded ad failed to load an ad with error : No fill.",
                                           "RewardedInterstital ad failed to load with error: No fill."};
    // The expected lines follow the order of the first loads: interstitial, rewarded, rewarded
    // interstitial. Other start-up lines may stand between them, so only the order is compared.
    EXPECT_TRUE(InOrder(world.Lines(), expected)) << ::testing::PrintToString(world.Lines());
    EXPECT_FALSE(world.Manager()._rewardedAd[0]);
  }
}

TEST(FullScreenKinds, EachKindKeepsItsTestUnitItsLinesAndWhenItReloadsOnLeavingTheScreen) {
  struct Kind {
    const char* name;
    // A pointer to member lets the table be built before there is a manager; it is applied to the
    // manager of each world in the loop below.
    std::vector<std::string> AdmobManager::*ids;
    std::string testUnit;
    std::function<void(AdmobManager&)> show;
    std::vector<std::string> shownThenClosed;
    std::string failedToOpen;
    bool reloadsBeforeClosed;  // the next load is requested before FullScreenAd_Closed is raised
  };
  // The interstitial stands apart twice: it writes no line on opening, and it alone requests its
  // next load before the closed event. The null callbacks are never due here, because the ads are
  // closed without being watched to the end.
  const Kind kinds[] = {
      {"interstitial",
       &AdmobManager::InterstitialAdId,
       "ca-app-pub-3940256099942544/1033173712",
       [](AdmobManager& m) { m.ShowInterstitialAd(0); },
       {"Interstitial ad 0 full screen content closed. "},
       "Interstitial ad 0 failed to open full screen content with error : Busy.",
       true},
      {"rewarded",
       &AdmobManager::RewardedAdId,
       "ca-app-pub-3940256099942544/5224354917",
       [](AdmobManager& m) { m.ShowRewardedAd(0, nullptr, nullptr); },
       {"Rewarded ad full screen content opened.", "Rewarded ad full screen content closed."},
       "Rewarded ad failed to open full screen content with error : Busy.",
       false},
      {"rewarded interstitial",
       &AdmobManager::RewardedInterstitialAdId,
       "ca-app-pub-3940256099942544/5354046379",
       [](AdmobManager& m) { m.ShowRewardedInterstitalAd(0, nullptr, nullptr); },
       {"Rewarded interstitial ad full screen content opened.", "Rewarded interstitial ad full screen content closed."},
       "Rewarded interstitial ad failed to open full screen content with error : Busy.",
       false},
  };
  for (bool failing : {false, true}) {
    sdk::mobile_ads::AdsConfig config;
    for (auto* kind : {&config.interstitial, &config.rewarded, &config.rewardedInterstitial}) {
      kind->closeAfter.reset();
      kind->failToOpenRate = failing ? 1.0 : 0.0;
      kind->openError = "Busy.";
    }
    AdsWorld world(config);
    world.author = [](AdmobManager& m, AdsController&) { m.CanShowAppOpenAtStartup = false; };
    world.Boot();
    world.Seconds(5.0);
    AdmobManager& m = world.Manager();
    int loadsAtClosed = -1;
    m.FullScreenAd_Closed.Add([&] { loadsAtClosed = world.ads.LoadRequests(); });
    for (const Kind& kind : kinds) {
      SCOPED_TRACE(std::string(kind.name) + (failing ? ", failing to open" : ""));
      EXPECT_EQ(m.*kind.ids, std::vector<std::string>{kind.testUnit});
      world.NewLines();
      // Reset for each kind, so that a count left by the previous kind cannot pass for this one's
      // when no event is raised.
      loadsAtClosed = -1;
      const int loads = world.ads.LoadRequests();
      kind.show(m);
      world.Frames(1);
      // An ad that failed to open is not on screen, so there is nothing to close; its closed event
      // has come with the frame above.
      if (!failing) {
        ASSERT_EQ(world.ads.CloseAdOnScreen(), "");
        world.Frames(1);
      }
      EXPECT_EQ(world.NewLines(), failing ? std::vector<std::string>{kind.failedToOpen} : kind.shownThenClosed);
      // With N requests before the show, the handler must have seen N + 1 for the interstitial and
      // N for the other two, whether the ad was closed or never opened.
      EXPECT_EQ(loadsAtClosed, loads + (kind.reloadsBeforeClosed ? 1 : 0));
    }
  }
}

}  // namespace
}  // namespace game
