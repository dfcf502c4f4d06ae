// The AdMob manager's start-up: sequence and its status lines, low-memory rule, consent, SDK
// initialisation, staggered first loads; and the switched-off banner interface.

#include "game/ads/admob_manager.h"

#include <gtest/gtest.h>

#include "ads_world.h"
#include "support/temp_dir.h"

namespace game {
namespace {

using testing::AdsWorld;
using testing::InOrder;

TEST(AdmobStartup, TheSequenceInOrderWithDebugMode) {
  AdsWorld world;
  world.Boot();
  world.Seconds(3.0);
  // "Loading app open ad." is listed twice on purpose: the start-up asks for one before consent is
  // gathered, and a second request follows initialisation.
  EXPECT_TRUE(InOrder(world.Lines(),
                      {"Banner system is DISABLED", "Loading app open ad.", "Google Mobile Ads gathering consent.",
                       "Gathering consent.", "Consent information updated.", "Google Mobile Ads consent updated.",
                       "Google Mobile Ads Initializing.", "Google Mobile Ads initialization complete.",
                       "Loading app open ad.", "App open ad loaded "}))
      << ::testing::PrintToString(world.Lines());
  // The value is an optional with three uses: empty until initialisation is requested and again
  // after it fails, and true once it has completed. It is static, so each test depends on a new
  // world starting with it empty.
  EXPECT_EQ(AdmobManager::_isInitialized, std::optional<bool>(true));
  EXPECT_TRUE(world.ads.PauseOnBackground());
  EXPECT_TRUE(world.ads.EventsOnMainThread());
}

// The whole record is compared, so a line that ignored the debug switch would show up here. The
// check on _isInitialized is needed because a start-up that had stopped early would be just as
// quiet.
TEST(AdmobStartup, WithoutDebugModeOnlyTheConsentComponentsOwnLinesAppear) {
  AdsWorld world;
  world.author = [](AdmobManager&, AdsController& c) { c.DebugMode = false; };
  world.Boot();
  world.Seconds(6.0);
  EXPECT_EQ(world.Lines(), (std::vector<std::string>{"Gathering consent.", "Consent information updated."}));
  EXPECT_EQ(AdmobManager::_isInitialized, std::optional<bool>(true)) << "the kit ran, silently";
}

TEST(AdmobStartup, TheLaunchOptionSwitchesDebugModeOnBeforeTheFacadeStarts) {
  AdsWorld world;
  world.author = [](AdmobManager&, AdsController& c) { c.DebugMode = false; };
  world.options.debugMode = true;
  world.Boot();
  EXPECT_TRUE(world.Facade().DebugMode);
  // This line comes first in the start-up, so finding it at the front shows that the option took
  // effect before the manager ran. Switched on any later, the record would begin with some other
  // line.
  EXPECT_EQ(world.Lines().front(), "Banner system is DISABLED");
  EXPECT_TRUE(StatusLinesEnabled()) << "the service hooks follow the facade";
}

TEST(AdmobStartup, FirstLoadsGoOutOneRealSecondApartAfterInitialisation) {
  AdsWorld world;
  world.author = [](AdmobManager& m, AdsController& c) {
    c.TestMode = false;  // one run of the routine, from the initialisation handler
    // Two interstitial slots show that the one-second step applies between slots of one kind as
    // well as between kinds.
    m._InterstitialAdUnit = {{"i0", ""}, {"i1", ""}};
    m.CanShowAppOpenAtStartup = false;
  };
  world.Boot();
  std::vector<double> requests;  // real time of each load request
  int seen = world.ads.LoadRequests();
  EXPECT_EQ(seen, 0) << "the start-up's app-open load waits for the consent status";
  world.runtime.SetTimeScale(0.0f);  // real seconds: a paused game does not hold them back
  // Frames are run one at a time so that a request is stamped with the time of the frame it was
  // made in; longer steps would blur the spacing being measured.
  for (int frame = 0; frame < 8 * 60; ++frame) {
    world.Frames(1);
    // The loop adds one entry per request, so two requests made in the same frame both appear,
    // with equal times.
    for (; seen < world.ads.LoadRequests(); ++seen) requests.push_back(world.runtime.GetTime().unscaledTime);
  }
  // This is an ASSERT because the entries are read by index below.
  ASSERT_EQ(requests.size(), 6u) << "the start-up's app-open load, the second one, then 2 + 1 + 1 slots";
  EXPECT_LT(requests[0], requests[1]) << "the first at the consent update, before initialisation";
  // The slots are timed from requests[1], the app-open load after initialisation. requests[2] must
  // come 1 second after it, requests[3] 2 seconds, and requests[5], the rewarded interstitial, 4
  // seconds.
  for (std::size_t i = 2; i < requests.size(); ++i)
    EXPECT_NEAR(requests[i] - requests[1], static_cast<double>(i - 1), 0.02);
  ASSERT_TRUE(world.Manager()._interstitialAd[1]);
  ASSERT_TRUE(world.Manager()._rewardedInterstitialAd[0]);

  const auto configuration = world.ads.GetRequestConfiguration();
  // Comparing with an optional that holds false tells an explicit "no" from a tag that was left
  // unset.
  EXPECT_EQ(configuration.tagForChildDirectedTreatment, std::optional<bool>(false));
  EXPECT_EQ(configuration.tagForUnderAgeOfConsent, std::optional<bool>(false));
  EXPECT_EQ(configuration.publisherFirstPartyIdEnabled, std::optional<bool>(true));
  // Outside test mode the ids come from the first string of each authored unit, in slot order.
  EXPECT_EQ(world.Manager().InterstitialAdId, (std::vector<std::string>{"i0", "i1"}));
  EXPECT_EQ(world.Manager()._AppOpenAdId, "ca-app-pub-1/4") << "trimmed";
}

// The second run does not skip slots that the first has already served: three kinds with one slot
// each give 3 loads per run, so 2 + 2 * 3 = 8 in all. A change that skips filled slots would alter
// this total.
TEST(AdmobStartup, TestModeUsesTheTestUnitsAndRunsTheFirstLoadsTwice) {
  AdsWorld world;
  world.author = [](AdmobManager& m, AdsController&) { m.CanShowAppOpenAtStartup = false; };
  world.Boot();
  world.Seconds(6.0);
  const AdmobManager& m = world.Manager();
  EXPECT_EQ(m.RewardedAdId, std::vector<std::string>{"ca-app-pub-3940256099942544/5224354917"});
  EXPECT_EQ(m._AppOpenAdId, "ca-app-pub-3940256099942544/9257395921");
  // Two app-open loads and, from two runs of the routine, two loads per slot.
  EXPECT_EQ(world.ads.LoadRequests(), 2 + 2 * 3);
  EXPECT_FALSE(world.ads.GetRequestConfiguration().publisherFirstPartyIdEnabled);
}

TEST(AdmobStartup, LowMemoryStopsBeforeConsentBelowTheThresholdOnly) {
  struct Case {
    int megabytes;
    bool stopSwitch;
    bool lowRam;
  };
  // The first two cases pin the threshold: 1023 MB counts as low and 1024 MB does not. The third
  // is far below it, but with the switch off the device is treated like any other.
  for (const Case c : {Case{1023, true, true}, Case{1024, true, false}, Case{512, false, false}}) {
    sdk::mobile_ads::AdsConfig config;
    config.deviceMemoryMegabytes = c.megabytes;
    AdsWorld world(config);
    world.author = [&](AdmobManager& m, AdsController&) { m.StopShowingAdsOnLowEndDevices = c.stopSwitch; };
    world.Boot();
    world.Seconds(4.0);
    const AdmobManager& m = world.Manager();
    EXPECT_EQ(m.deviceRam, static_cast<float>(c.megabytes));
    EXPECT_EQ(m.lowRam, c.lowRam) << c.megabytes;
    EXPECT_EQ(world.Count("Gathering consent."), c.lowRam ? 0 : 1);
    // On a low-memory device the sequence ends before consent, so initialisation is never
    // requested and the optional stays empty; in the other cases four seconds are enough for it to
    // be set.
    EXPECT_EQ(AdmobManager::_isInitialized.has_value(), !c.lowRam);
  }
}

// The low-memory check comes before everything else in these methods. Three kinds with load, show
// and destroy make 9 calls, and the two app-open calls bring them to 11, each writing the same
// line. A rewarded caller hears nothing: neither reward nor failed runs, so it must not wait for
// one of them.
TEST(AdmobStartup, LowMemoryTurnsEveryLoadShowAndDestroyIntoOneStatusLine) {
  sdk::mobile_ads::AdsConfig config;
  config.deviceMemoryMegabytes = 100;
  AdsWorld world(config);
  world.author = [](AdmobManager& m, AdsController&) { m.StopShowingAdsOnLowEndDevices = true; };
  world.Boot();
  world.NewLines();
  AdmobManager& m = world.Manager();
  int callbacks = 0;
  auto count = [&] { ++callbacks; };
  m.RequestAndLoadInterstitialAd(0);
  m.ShowInterstitialAd(0);
  m.DestroyInterstitialAd(0);
  m.RequestAndLoadRewardedAd(0);
  m.ShowRewardedAd(0, count, count);
  m.DestroyRewardedlAd(0);
  m.RequestAndLoadRewarded_InterstitalAd(0);
  m.ShowRewardedInterstitalAd(0, count, count);
  m.DestroyRewarded_InterstitalAd(0);
  m.ShowAppOpenAdIfAvailable();
  m.DestroyAppOpenAd();
  EXPECT_EQ(world.NewLines(), std::vector<std::string>(11, "LowRAM so returning without destroy banner"));
  EXPECT_EQ(callbacks, 0);
}

TEST(AdmobStartup, RemoteConfigInRealModeStopsWithOneLine) {
  AdsWorld world;
  world.author = [](AdmobManager& m, AdsController& c) {
    // Both settings matter: test mode takes its ids from the fixed test units, while remote config
    // in real mode ends the start-up before ids, slots or consent exist. Debug mode is on, yet
    // even the usual first line about banners is absent.
    m._UseRemoteConfig = true;
    c.TestMode = false;
  };
  world.Boot();
  world.Seconds(4.0);
  EXPECT_EQ(world.Lines(), std::vector<std::string>{"Import Firebase RemoteConfig"});
  EXPECT_TRUE(world.Manager().RewardedAdId.empty());
  EXPECT_FALSE(AdmobManager::_isInitialized.has_value());
  // The slots were never built; using them reports, and breaks nothing.
  world.NewLines();
  // The facade is called as well as the manager because it looks at the slots itself before it
  // shows. Null callbacks check that the failure path copes with a caller that passed none.
  world.Manager().ShowRewardedAd(0, nullptr, nullptr);
  world.Facade().ShowRewardedAd_Admob(nullptr);
  EXPECT_EQ(world.ads.LoadRequests(), 0);
}

TEST(AdmobStartup, ConsentFromAnEarlierRunInitialisesBeforeTheConsentUpdate) {
  // The folder is declared before the world and so is destroyed after it; the stored status must
  // also be written before the world boots and reads it.
  arena_test::TempDir data;
  arena_test::WriteText(data / "MobileAdsConsent.json", R"({"status": "obtained"})");
  sdk::mobile_ads::AdsConfig config;
  config.consent.required = true;
  AdsWorld world(config, data.Path());
  world.Boot();
  world.Seconds(3.0);
  // This reverses the order of a first run: a stored "obtained" already allows requests, so
  // initialisation starts before gathering does. Consent is still gathered afterwards, and its
  // completion must not start a second initialisation.
  EXPECT_TRUE(InOrder(world.Lines(), {"Google Mobile Ads Initializing.", "Google Mobile Ads gathering consent.",
                                      "Google Mobile Ads consent updated."}));
  EXPECT_EQ(world.Count("Google Mobile Ads Initializing."), 1) << "the completion finds it requested";
  EXPECT_FALSE(world.ads.ConsentFormOnScreen());
}

TEST(AdmobStartup, ConsentThatAlreadyAllowsRequestsSkipsTheForm) {
  struct Case {
    const char* name;
    const char* stored;  // the status an earlier run kept; null: none
    bool required;
  };
  for (const Case c : {Case{"obtained in an earlier run", R"({"status": "obtained"})", true},
                       Case{"not required here", nullptr, false}}) {
    SCOPED_TRACE(c.name);
    arena_test::TempDir data;
    // A null status leaves the folder without a file, as on a first run.
    if (c.stored) arena_test::WriteText(data / "MobileAdsConsent.json", c.stored);
    sdk::mobile_ads::AdsConfig config;
    config.consent.required = c.required;
    AdsWorld world(config, data.Path());
    int formEvents = 0;
    // The event is static, so it can be subscribed to before Boot, early enough to catch a form
    // raised during start-up.
    GoogleMobileAdsConsentController::Showform.Add([&] { ++formEvents; });
    world.Boot();
    world.Seconds(3.0);
    // An ASSERT, because zero form events would prove nothing if the consent flow had not run to
    // its end.
    ASSERT_EQ(world.Count("Google Mobile Ads consent updated."), 1);
    EXPECT_EQ(formEvents, 0) << "no form was loaded, shown or reported";
    EXPECT_FALSE(world.ads.ConsentFormOnScreen());
  }
}

TEST(AdmobStartup, RequiredConsentShowsTheFormAndTheAnswerDecidesInitialisation) {
  for (bool accept : {true, false}) {
    sdk::mobile_ads::AdsConfig config;
    config.consent.required = true;
    // Wait keeps the form on screen until the test answers it, which gives the test time to see
    // that initialisation has not begun.
    config.consent.answer = sdk::mobile_ads::ConsentConfig::Answer::Wait;
    AdsWorld world(config);
    int shown = 0;
    GoogleMobileAdsConsentController::Showform.Add([&] { ++shown; });
    world.Boot();
    world.Seconds(2.0);
    ASSERT_TRUE(world.ads.ConsentFormOnScreen());
    EXPECT_EQ(world.Count("Google Mobile Ads Initializing."), 0);
    EXPECT_EQ(world.ads.AnswerConsentForm(accept), "");
    world.Seconds(1.0);
    // Either answer completes the gathering and raises Showform once. Only acceptance goes on to
    // initialise, so completion must not be read as permission.
    EXPECT_EQ(world.Count("Google Mobile Ads consent updated."), 1);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(world.Count("Google Mobile Ads Initializing."), accept ? 1 : 0);
  }
}

// A failed update writes its error in place of the update line. No status from an earlier run is
// stored in this world, so nothing allows requests and initialisation is never asked for.
TEST(AdmobStartup, ConsentErrorsAreWrittenAndInitialisationDependsOnTheStatusAlone) {
  sdk::mobile_ads::AdsConfig config;
  config.consent.updateError = "Offline.";
  AdsWorld world(config);
  world.Boot();
  world.Seconds(2.0);
  EXPECT_EQ(world.Count("Failed to gather consent with error: Offline."), 1);
  EXPECT_EQ(world.Count("Consent information updated."), 0);
  EXPECT_FALSE(AdmobManager::_isInitialized.has_value());
}

TEST(AdmobStartup, AFailedInitialisationStillLoadsAndSubscribesAndMayBeRequestedAgain) {
  sdk::mobile_ads::AdsConfig config;
  config.initializationFails = true;
  AdsWorld world(config);
  world.Boot();
  world.Seconds(5.0);
  EXPECT_EQ(world.Count("Google Mobile Ads initialization failed."), 1);
  // A failure puts the optional back to empty instead of storing false, and that is what lets a
  // later start-up ask again.
  EXPECT_FALSE(AdmobManager::_isInitialized.has_value());
  EXPECT_EQ(world.Manager().AppStateSubscriptions(), 2u);
  EXPECT_TRUE(world.Manager()._interstitialAd[0]) << "the slots still loaded";
  world.NewLines();
  world.Manager().StartFunctions();  // a later start-up (a duplicate facade) asks again
  world.Seconds(2.0);
  // Count looks at the whole record, not only at the lines since NewLines: one request from the
  // first start-up and one from this call.
  EXPECT_EQ(world.Count("Google Mobile Ads Initializing."), 2);
}

// Initialisation leaves two subscriptions, and each handles a change in full. One loss of focus
// therefore gives two identical lines, and work added to the handler would also run twice.
TEST(AdmobStartup, EveryAppStateChangeAfterInitialisationIsHandledTwice) {
  AdsWorld world;
  world.Boot();
  world.Seconds(2.0);
  ASSERT_EQ(world.Manager().AppStateSubscriptions(), 2u);
  world.NewLines();
  world.runtime.SetFocus(false);
  world.Frames(1);
  EXPECT_EQ(world.NewLines(), std::vector<std::string>(2, "App State changed to : Background"));
}

// Eight calls give three lines: showing and destroying report, while hiding and the four calls for
// active banners are silent. The index is not examined, so 7 and -1 get the same text as 0.
TEST(AdmobBanners, TheInterfaceOnlySaysTheBannerSystemIsOff) {
  AdsWorld world;
  world.Boot();
  world.NewLines();
  AdmobManager& m = world.Manager();
  m.Show_BannerAd(0);
  m.Show_BannerAd(7);
  m.Destroy_BannerAd(-1);
  m.Hide_BannerAd(0);
  m.HideActiveBanners();
  m.ShowActiveBanners();
  m.HideActiveBannersForAppOpen();
  m.ShowActiveBannersForAppOpen();
  EXPECT_EQ(world.NewLines(), (std::vector<std::string>{"Show_BannerAd called but BANNER IS DISABLED",
                                                        "Show_BannerAd called but BANNER IS DISABLED",
                                                        "Destroy_BannerAd called but BANNER IS DISABLED"}));
}

TEST(AdmobBanners, TheSizeRuleMapsEveryChoice) {
  using Size = _bannerAd::BannerAdSize;
  using sdk::mobile_ads::AdSize;
  struct Case {
    Size choice;
    int width;
    int height;
  };
  // A collapsible banner has the size of a plain one. The adaptive choice uses the full-width
  // constant in place of a pixel width, so code that reads width as pixels must treat that value
  // apart.
  for (const Case c :
       {Case{Size::Banner, 320, 50}, Case{Size::collapsible, 320, 50}, Case{Size::MediumRectangle, 300, 250},
        Case{Size::IABBanner, 468, 60}, Case{Size::Leaderboard, 728, 90},
        Case{Size::adaptiveSize, AdSize::kFullWidth, 90}, Case{Size::adaptiveCustomSize_500, 500, 75}}) {
    _bannerAd banner;
    banner.adSize = c.choice;
    const auto size = banner._AdSize();
    // The size may be absent, so this has to stop the test before it is dereferenced.
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, c.width);
    EXPECT_EQ(size->height, c.height);
  }
  // A fresh object is needed: one that had already produced a size would hand back that size for
  // an unknown choice.
  _bannerAd banner;
  banner.adSize = static_cast<Size>(42);
  EXPECT_FALSE(banner._AdSize()) << "an unknown choice returns what was produced before: nothing yet";
}

}  // namespace
}  // namespace game
