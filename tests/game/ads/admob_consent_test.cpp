// The AdMob manager and the consent status: nothing is requested from the SDK or shown while the
// status does not allow ad requests, and a load asked for before the status is known is made once it
// allows them.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ads_world.h"
#include "game/ads/admob_manager.h"

namespace game {
namespace {

using sdk::mobile_ads::AdFormat;
using sdk::mobile_ads::ConsentConfig;
using testing::AdsWorld;

/// Consent required and left to the user; every shown ad stays up until closed.
sdk::mobile_ads::AdsConfig UserAnswers() {
  sdk::mobile_ads::AdsConfig config;
  config.consent.required = true;
  config.consent.answer = ConsentConfig::Answer::Wait;
  for (auto* kind : {&config.interstitial, &config.rewarded, &config.rewardedInterstitial, &config.appOpen})
    kind->closeAfter.reset();
  return config;
}

std::optional<AdFormat> OnTop(const AdsWorld& world) {
  if (auto shown = world.ads.AdOnTop()) return shown->format;
  return std::nullopt;
}

/// The user answers the form two seconds in; then the game leaves the foreground and comes back, and
/// a level starts (the level manager asks for an interstitial), each a while after the last.
TEST(AdsConsent, TheUsersAnswerDecidesWhetherAnythingIsRequestedOrShown) {
  struct Case {
    bool accept;
    bool adsFollow;
  };
  for (const Case c : {Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(c.accept ? "accepted" : "declined");
    AdsWorld world(UserAnswers());
    world.author = [](AdmobManager& m, AdsController&) { m.CanShowAppOpenAtStartup = false; };
    world.Boot();
    world.Seconds(2.0);
    ASSERT_TRUE(world.ads.ConsentFormOnScreen());
    ASSERT_EQ(world.ads.AnswerConsentForm(c.accept), "");
    world.Seconds(5.0);
    EXPECT_EQ(world.ads.LoadRequests() > 0, c.adsFollow) << world.ads.LoadRequests() << " load requests";

    world.runtime.SetFocus(false);
    world.Frames(2);
    world.runtime.SetFocus(true);
    world.Frames(30);
    EXPECT_EQ(world.Count("Showing app open ad."), c.adsFollow ? 1 : 0);
    EXPECT_EQ(OnTop(world), c.adsFollow ? std::optional(AdFormat::AppOpen) : std::nullopt);
    world.ads.CloseAdOnScreen();
    world.Seconds(2.0);

    world.Facade().ShowInterstitialAd_Admob();  // as at a level's start
    world.Frames(2);
    EXPECT_EQ(OnTop(world), c.adsFollow ? std::optional(AdFormat::Interstitial) : std::nullopt);
    EXPECT_EQ(world.Manager().isShowingInterstitial, c.adsFollow);
    if (c.adsFollow) continue;

    // Declined: every other way to ask for an ad stays away from the SDK too.
    AdmobManager& m = world.Manager();
    int failed = 0;
    auto fail = [&] { ++failed; };
    m.ShowRewardedAd(0, nullptr, fail);
    m.ShowRewardedInterstitalAd(0, nullptr, fail);
    m.ShowAppOpenAdIfAvailable();
    world.Facade().ShowRewardedAd_Admob(nullptr, fail);
    world.Facade().ShowRewardedInterstitialAd_Admob(nullptr, fail);
    world.Facade().ShowInterstitialAd_Loading_Admob();
    world.Facade().ShowRewardedAd_Loading_Admob(nullptr, fail);
    world.Seconds(8.0);
    EXPECT_EQ(failed, 5);
    EXPECT_EQ(world.ads.LoadRequests(), 0);
    EXPECT_EQ(world.ads.AdsOnScreen(), 0);
    EXPECT_FALSE(m._appOpenAd);
    EXPECT_FALSE(AdmobManager::Holds(m._interstitialAd, 0));
  }
}

/// The app-open load of the start-up and an interstitial asked for twice go out as soon as the
/// status allows requests (found not required by the update, or given by the user), once each.
TEST(AdsConsent, LoadsAskedForBeforeTheStatusIsKnownAreMadeOnceItAllowsThem) {
  struct Case {
    const char* name;
    bool required;
  };
  for (const Case c : {Case{"not required", false}, Case{"given by the user", true}}) {
    SCOPED_TRACE(c.name);
    sdk::mobile_ads::AdsConfig config = UserAnswers();
    config.consent.required = c.required;
    AdsWorld world(config);
    world.author = [](AdmobManager& m, AdsController&) { m.CanShowAppOpenAtStartup = false; };
    world.Boot();
    world.Manager().RequestAndLoadInterstitialAd(0);
    world.Manager().RequestAndLoadInterstitialAd(0);
    EXPECT_EQ(world.ads.LoadRequests(), 0) << "the status is not known yet";
    EXPECT_EQ(world.Count("Loading app open ad."), 1) << "its line as ever";

    // Run until the consent update (and the user, where asked) has answered.
    for (int frame = 0;
         frame < 120 && !world.ads.ConsentFormOnScreen() && world.Count("Google Mobile Ads consent updated.") == 0;
         ++frame)
      world.Frames(1);
    if (c.required) {
      ASSERT_TRUE(world.ads.ConsentFormOnScreen());
      world.Seconds(1.0);
      EXPECT_EQ(world.ads.LoadRequests(), 0) << "the form is still up";
      ASSERT_EQ(world.ads.AnswerConsentForm(true), "");
    }
    for (int frame = 0; frame < 10 && world.Count("Google Mobile Ads consent updated.") == 0; ++frame) world.Frames(1);
    ASSERT_EQ(world.Count("Google Mobile Ads consent updated."), 1);
    world.Frames(1);
    EXPECT_EQ(world.ads.LoadRequests(), 2) << "the app-open ad and the interstitial, before the SDK has started";
    world.Seconds(0.6);
    EXPECT_TRUE(AdmobManager::Ready(world.Manager()._interstitialAd, 0));
    EXPECT_TRUE(world.Manager()._appOpenAd);
  }
}

/// Ads that loaded while consent allowed them, and a consent status forgotten since (the platform
/// reset): none of them is shown, and nothing new is requested.
TEST(AdsConsent, AdsHeldWhenTheStatusNoLongerAllowsThemAreNotShown) {
  struct Case {
    const char* kind;
    std::function<void(AdmobManager&, AdmobManager::Callback)> show;
    bool saysFailed;
  };
  const Case cases[] = {
      {"app open", [](AdmobManager& m, AdmobManager::Callback) { m.ShowAppOpenAdIfAvailable(); }, false},
      {"interstitial", [](AdmobManager& m, AdmobManager::Callback) { m.ShowInterstitialAd(0); }, false},
      {"rewarded", [](AdmobManager& m, AdmobManager::Callback failed) { m.ShowRewardedAd(0, nullptr, failed); }, true},
      {"rewarded interstitial",
       [](AdmobManager& m, AdmobManager::Callback failed) { m.ShowRewardedInterstitalAd(0, nullptr, failed); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    sdk::mobile_ads::AdsConfig config = UserAnswers();
    config.consent.required = false;
    AdsWorld world(config);
    world.author = [](AdmobManager& m, AdsController&) { m.CanShowAppOpenAtStartup = false; };
    world.Boot();
    world.Seconds(5.0);
    AdmobManager& m = world.Manager();
    ASSERT_TRUE(m._appOpenAd && AdmobManager::Ready(m._interstitialAd, 0) && AdmobManager::Ready(m._rewardedAd, 0) &&
                AdmobManager::Ready(m._rewardedInterstitialAd, 0));
    world.ads.Consent().Reset();
    const int loads = world.ads.LoadRequests();
    int failed = 0;
    c.show(m, [&] { ++failed; });
    world.Seconds(1.0);
    EXPECT_EQ(world.ads.AdsOnScreen(), 0);
    EXPECT_FALSE(m.isShowingAppopen || m.isShowingInterstitial || m.isShowingRewarded ||
                 m.isShowingRewardedInterstitial);
    EXPECT_EQ(failed, c.saysFailed ? 1 : 0);
    EXPECT_EQ(world.ads.LoadRequests(), loads);
  }
}

}  // namespace
}  // namespace game
