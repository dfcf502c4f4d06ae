// The AdMob manager's app-open ad: at start-up while the first scene is up, on returns to the
// foreground, and its four-hour window.

#include <gtest/gtest.h>

#include "ads_world.h"
#include "game/ads/admob_manager.h"

namespace game {
namespace {

using testing::AdsWorld;
using testing::InOrder;

// With no closing time set, a shown ad stays on screen until the test calls CloseAdOnScreen(), so
// the state while it is up can be checked.
sdk::mobile_ads::AdsConfig StaysUp() {
  sdk::mobile_ads::AdsConfig config;
  config.appOpen.closeAfter.reset();
  return config;
}

TEST(AppOpen, TheFirstLoadShowsAtOnceWhileTheStartupSceneIsUpAndTheBackdropFollowsTheAd) {
  AdsWorld world(StaysUp());
  world.Boot();
  world.Seconds(1.0);
  AdmobManager& m = world.Manager();
  EXPECT_TRUE(InOrder(world.Lines(),
                      {"App open ad loaded ", "Showing app open ad.", "App open ad full screen content opened."}));
  EXPECT_TRUE(m.isShowingAppopen);
  EXPECT_TRUE(world.backdrop->ActiveSelf());
  EXPECT_FALSE(m.CanShowAppOpenAtStartup);
  world.NewLines();
  ASSERT_EQ(world.ads.CloseAdOnScreen(), "");
  world.Frames(1);
  EXPECT_FALSE(m.isShowingAppopen);
  EXPECT_FALSE(world.backdrop->ActiveSelf());
  // Closing asks for the next ad at once, and that request's line comes before the closed line.
  EXPECT_EQ(world.NewLines(),
            (std::vector<std::string>{"Loading app open ad.", "App open ad full screen content closed."}));
  world.Seconds(2.0);
  EXPECT_EQ(world.Count("Showing app open ad."), 1) << "a later load does not show again";
}

TEST(AppOpen, AFirstLoadAfterTheStartupSceneShowsNothing) {
  AdsWorld world(StaysUp());
  world.Boot();
  // The scene changes before the first load arrives. That load still clears
  // CanShowAppOpenAtStartup without showing anything, so the start-up chance is used up either
  // way.
  world.runtime.LoadScene("Next");
  world.Seconds(1.0);
  EXPECT_GE(world.Count("App open ad loaded "), 1);
  EXPECT_EQ(world.Count("Showing app open ad."), 0);
  EXPECT_FALSE(world.Manager().CanShowAppOpenAtStartup);
}

TEST(AppOpen, AForegroundReturnBeforeAnyLoadFindsTheWindowExpiredAndRequestsNothing) {
  sdk::mobile_ads::AdsConfig config;
  // A latency of 100 s keeps the load pending through the whole test, so no ad has arrived when
  // the focus returns.
  config.appOpen.latency = 100.0;
  AdsWorld world(config);
  world.Boot();
  world.Seconds(1.0);
  const int loads = world.ads.LoadRequests();
  world.NewLines();
  world.runtime.SetFocus(false);
  world.Frames(1);
  world.runtime.SetFocus(true);
  world.Frames(1);
  // Two subscriptions: the first run of the first change only marks it handled.
  EXPECT_EQ(world.NewLines(),
            (std::vector<std::string>{"App State changed to : Background", "App State changed to : Background",
                                      "App State changed to : Foreground", "DateTime.Now > _expireTime ",
                                      "App State changed to : Foreground", "DateTime.Now > _expireTime "}));
  EXPECT_EQ(world.ads.LoadRequests(), loads);
}

TEST(AppOpen, AReadyAdShowsOnReturnWithinFourHoursAndIsDestroyedAfter) {
  AdsWorld world(StaysUp());
  // Keeps the ad in its slot: shown at start-up, it would be used up before the return to the
  // foreground.
  world.author = [](AdmobManager& m, AdsController&) { m.CanShowAppOpenAtStartup = false; };
  world.platform.now = {2026, 12, 23, 10, 0, 0};
  world.Boot();
  world.Seconds(2.0);
  AdmobManager& m = world.Manager();
  ASSERT_TRUE(m._appOpenAd);
  world.runtime.SetFocus(false);
  world.Frames(1);
  world.NewLines();
  // The load ran with the clock set to 10:00:00, so four hours reach 14:00:00 and this is one
  // second inside.
  world.platform.now = {2026, 12, 23, 13, 59, 59};
  world.runtime.SetFocus(true);
  world.Frames(2);
  const auto lines = world.NewLines();
  // Both subscriptions react to the return: the first shows the ad, the second finds it showing.
  EXPECT_TRUE(InOrder(
      lines, {"Showing app open ad.", "AnyFullScreenAdShowing == true", "App open ad full screen content opened."}))
      << ::testing::PrintToString(lines);
  world.ads.CloseAdOnScreen();
  world.Seconds(1.0);  // the next ad loads, with a window from its own load time
  world.runtime.SetFocus(false);
  world.Frames(1);
  // The second ad loaded with the clock set to 13:59:59, so its window closes at about 17:59:59
  // and this is just past it.
  world.platform.now = {2026, 12, 23, 18, 0, 1};
  world.NewLines();
  world.runtime.SetFocus(true);
  world.Frames(1);
  EXPECT_TRUE(InOrder(world.NewLines(), {"Destroying app open ad.", "DateTime.Now > _expireTime "}));
  EXPECT_FALSE(m._appOpenAd);
}

TEST(AppOpen, RemovedAdsStopTheShowButNotTheLoads) {
  AdsWorld world(StaysUp());
  // Set before Boot(), so that the removal already holds when the start-up ad loads.
  world.platform.Prefs().SetInt("AdsRemoved", 1);
  world.Boot();
  world.Seconds(2.0);
  EXPECT_EQ(world.Count("Ads Removed Through RemoveAds Function"), 1);
  EXPECT_EQ(world.Count("App open ad loaded "), 2);
  EXPECT_EQ(world.ads.AdsOnScreen(), 0);
}

TEST(AppOpen, SwitchedOffItNeitherLoadsNorShows) {
  AdsWorld world;
  world.author = [](AdmobManager& m, AdsController&) { m.CanShowAppOpen = false; };
  world.Boot();
  world.Seconds(2.0);
  world.Manager().ShowAppOpenAdIfAvailable();
  // Counts over the whole run, so refusals during start-up are included along with that of the
  // explicit call above.
  EXPECT_EQ(world.Count("CanShowAppOpen =false"), 3);
  EXPECT_EQ(world.Count("App open ad loaded "), 0);
}

}  // namespace
}  // namespace game
