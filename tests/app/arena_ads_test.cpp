// `arena --headless --ads-debug --script` with the simulated ads SDK: the start-up sequence, ads
// shown and closed by the scripted user, the consent form answered and kept across runs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/scripted_arena.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// Each test plays a script in the arena and judges the run from outside, by its exit code and by
// what it wrote to its output and error streams.
class ArenaAds : public arena_test::ScriptedArena {
 protected:
  /// Writes `json` as the ads configuration and returns the arguments that use it, with --ads-debug.
  std::vector<std::string> Config(const std::string& json) {
    // Each call replaces the same file in the test's folder. The returned arguments can be used
    // for several runs, as long as Config is not called again with other settings in between.
    const auto file = dir / "ads.json";
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the arena is started to read it.
    std::ofstream(file) << json;
    return {"--ads-debug", "--ads-config", file.string()};
  }
  // A null closing time keeps these two formats up until the script says `ad close`, so the tests
  // do not race against a timer.
  static constexpr const char* kStaysUp = R"({"interstitial": {"closeAfter": null}, "rewarded": {"closeAfter": null}})";
};

TEST_F(ArenaAds, TheStartupSequenceThenAnInterstitialShownAndClosedByTheUser) {
  // The wait gives consent, initialisation and the first loads time to finish before the ad is
  // asked for. The frames after each command let its posted events arrive before the next one
  // runs.
  auto result = Play(
      "until-scene MainMenu\nwait 4\n"
      "send AdsController ShowInterstitialAd_Admob\nframes 2\ninspect AdsController AdmobManager\n"
      "ad close\nframes 2\n",
      Config(kStaysUp));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // LinesAmong picks the listed lines from the output and keeps the order in which they were
  // written, so this checks the sequence and not just the presence. The space at the end of the
  // last line is part of the match.
  EXPECT_EQ(
      LinesAmong(result.out, {"Banner system is DISABLED", "Google Mobile Ads gathering consent.", "Gathering consent.",
                              "Consent information updated.", "Google Mobile Ads consent updated.",
                              "Google Mobile Ads Initializing.", "Google Mobile Ads initialization complete.",
                              "Interstitial ad 0 full screen content closed. "}),
      (std::vector<std::string>{
          "Banner system is DISABLED", "Google Mobile Ads gathering consent.", "Gathering consent.",
          "Consent information updated.", "Google Mobile Ads consent updated.", "Google Mobile Ads Initializing.",
          "Google Mobile Ads initialization complete.", "Interstitial ad 0 full screen content closed. "}));
  EXPECT_THAT(result.out, HasSubstr("Show_BannerAd called but BANNER IS DISABLED")) << "the main-menu banner";
  // The script inspects the component before `ad close`, so the flag still has to be set although
  // the ad is closed by the end of the run.
  EXPECT_EQ(Inspected(result.out, "AdsController AdmobManager")["isShowingInterstitial"], true);
}

TEST_F(ArenaAds, ARewardedAdPaysItsRewardWhenWatchedToTheEnd) {
  auto result = Play(
      "until-scene MainMenu\nwait 4\nsend AdsController Test_ShowReward_Admob\nframes 2\n"
      "ad reward\nframes 2\nad close\nframes 2\n",
      Config(kStaysUp));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // The reward line has to come between opening and closing: it is paid for watching the ad to the
  // end, not for closing it.
  EXPECT_EQ(LinesAmong(result.out, {"Rewarded ad full screen content opened.", "Reward Given",
                                    "Rewarded ad full screen content closed."}),
            (std::vector<std::string>{"Rewarded ad full screen content opened.", "Reward Given",
                                      "Rewarded ad full screen content closed."}));
}

TEST_F(ArenaAds, WithoutDebugModeNoStatusLineIsWritten) {
  // No arguments are passed, so debug mode is off and the simulation uses its default
  // configuration.
  auto result = Play("until-scene MainMenu\nwait 3\n");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // This line is written without debug mode as well. It proves that the start-up sequence ran, so
  // the missing lines below mean something.
  EXPECT_THAT(result.out, HasSubstr("Gathering consent."));
  EXPECT_THAT(result.out, Not(HasSubstr("Google Mobile Ads")));
  EXPECT_THAT(result.out, Not(HasSubstr("BANNER IS DISABLED")));
}

TEST_F(ArenaAds, TheConsentGivenInOneRunIsKeptForTheNext) {
  // Both runs use the same configuration, which requires consent and waits for an answer. Only the
  // stored status can make the second run differ.
  const auto args = Config(R"({"consent": {"required": true, "answer": "wait"}})");
  // The first wait lets the form come up, since the answer is refused when no form is on screen.
  // The second leaves time for the SDK to start afterwards.
  auto first = Play("wait 2\nconsent accept\nwait 2\n", args);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(LinesAmong(first.out, {"Google Mobile Ads gathering consent.", "Google Mobile Ads consent updated.",
                                   "Google Mobile Ads Initializing."}),
            (std::vector<std::string>{"Google Mobile Ads gathering consent.", "Google Mobile Ads consent updated.",
                                      "Google Mobile Ads Initializing."}));
  // Nobody answers a form in this run, so the SDK can start only because of the status kept from
  // the first.
  auto second = Play("wait 2\n", args);
  ASSERT_EQ(second.exitCode, 0) << second.err;
  // The expected order is the reverse of the list searched for, which works because LinesAmong
  // follows the output and not its argument.
  EXPECT_EQ(LinesAmong(second.out, {"Google Mobile Ads gathering consent.", "Google Mobile Ads Initializing."}),
            (std::vector<std::string>{"Google Mobile Ads Initializing.", "Google Mobile Ads gathering consent."}))
      << "consent from the earlier run: the SDK starts before the consent update";
}

TEST_F(ArenaAds, AUserCommandWithNothingOnScreenIsReportedAndTheRunGoesOn) {
  auto result = Play("frames 2\nad close\nconsent decline\nframes 1\n");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_THAT(result.err, HasSubstr(":2: ad: no ad is on screen"));
  EXPECT_THAT(result.err, HasSubstr(":3: consent: no consent form is on screen"));
}

TEST_F(ArenaAds, BadAdCommandsAndConfigurationsAreRefusedBeforeTheGameStarts) {
  auto usage = Play("ad open\n");
  // A malformed command ends with code 2, a bad configuration below with code 1, so a caller can
  // tell them apart.
  EXPECT_EQ(usage.exitCode, 2);
  EXPECT_THAT(usage.err, HasSubstr(":1: usage: ad close|reward"));
  // The script is valid here, so the failure can come only from the configuration, where a text
  // stands in place of a number. The message names the file and the path of the field.
  auto config = Play("frames 1\n", Config(R"({"rewarded": {"fillRate": "half"}})"));
  EXPECT_EQ(config.exitCode, 1);
  EXPECT_THAT(config.err, HasSubstr("ads.json: rewarded.fillRate: expected a number from 0 to 1"));
  EXPECT_THAT(config.out, Not(HasSubstr("[arena] scene")));
}

// The user answers the consent form on the main menu; the game then leaves the foreground and comes
// back, and level 1 starts. A declined consent shows no ad on the return or at the level's start, an
// accepted one shows the app-open ad on the return and the interstitial at the level's start.
class ArenaAdsAfterConsent : public ArenaAds, public testing::WithParamInterface<bool> {};

TEST_P(ArenaAdsAfterConsent, TheAnswerDecidesWhetherAdsShowOnAReturnAndAtALevelsStart) {
  const bool accept = GetParam();
  // Both answers run the same script. After a decline no ad is up when `ad close` comes; that is
  // only reported and the run goes on. The raw string starts with a line break, which ends the
  // consent command.
  auto result = Play(std::string("until-scene MainMenu 10\nconsent ") + (accept ? "accept" : "decline") + R"(
frames 30
focus lost
frames 2
focus gained
frames 30
inspect AdsController AdmobManager
ad close
wait 3
click "Play Button"
frames 1
click "Level 1 Button"
until-scene Arena 5
frames 3
inspect AdsController AdmobManager
wait 8
)",
                     Config(R"({"consent": {"required": true, "answer": "wait"}})"));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // The script inspects the same component twice, so the results come in script order: first after
  // the return to the foreground, then after the level has started.
  const auto inspected = AllInspected(result.out, "AdsController AdmobManager");
  // Guards the two index accesses below and prints the whole output when an inspection is missing.
  ASSERT_EQ(inspected.size(), 2u) << result.out;
  const auto& onReturn = inspected[0];
  const auto& atLevelStart = inspected[1];
  EXPECT_EQ(CountLines(result.out, "Showing app open ad."), accept ? 1 : 0);
  EXPECT_EQ(onReturn["isShowingAppopen"], accept);
  EXPECT_EQ(atLevelStart["isShowingInterstitial"], accept);
  // No command closes the interstitial. It goes away by itself during the final `wait 8`, because
  // this configuration keeps the default closing time.
  EXPECT_EQ(CountLines(result.out, "Interstitial ad 0 full screen content closed. "), accept ? 1 : 0);
  // These hold for both answers. With consent accepted, the app-open flag was true at the first
  // inspection, so this also checks that closing the ad cleared it.
  for (const char* flag : {"isShowingAppopen", "isShowingRewarded", "isShowingRewardedInterstitial"})
    EXPECT_EQ(atLevelStart[flag], false) << flag;
  // After a decline the SDK must not even start, so it is not enough that no ad was shown.
  if (!accept) {
    EXPECT_THAT(result.out, Not(HasSubstr("Google Mobile Ads Initializing.")));
    EXPECT_THAT(result.out, Not(HasSubstr("App open ad loaded "))) << "nothing was requested";
  }
}

// Bool() runs the test once with false and once with true.
INSTANTIATE_TEST_SUITE_P(Consent, ArenaAdsAfterConsent, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& answer) {
                           // Gives the two runs readable names in place of the default index.
                           return answer.param ? "Accepted" : "Declined";
                         });

}  // namespace

namespace {

// Every load failing with initialisation and consent failing too, or every show failing to open: a
// level is still played to its end, and no backdrop or countdown is left up.
class ArenaAdsUnderFaults : public ArenaAds, public testing::WithParamInterface<const char*> {};

TEST_P(ArenaAdsUnderFaults, ALevelRunCompletesAndNothingIsLeftOnScreen) {
  std::vector<std::string> args = Config(GetParam());
  // A stuck pause would stop game time and the waits with it: the frame limit turns that into a failure.
  args.insert(args.end(), {"--frames", "3000"});
  // The commands are appended directly to the shared route into level 1. The two guards are then
  // killed to finish the level, and an interstitial with its loading panel is requested, which the
  // faults keep from ever being shown.
  auto result = Play(std::string(arena_test::kToLevelOne) + R"(wait 6
click "Mission Start Button"
frames 90
send "Level 1 Gate Guard West" GotDamage 100
send "Level 1 Gate Guard East" GotDamage 100
wait 5
inspect GameManager GameManager
inspect "Level Complete Screen"
send AdsController ShowInterstitialAd_Loading_Admob
wait 5
inspect BlackBackgroundImage
inspect "Loading Ad Panel"
inspect-asset data/levels.json
quit
)",
                     args);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_THAT(result.out, Not(HasSubstr("quit after 3000 frames"))) << "the script ran to its end";
  // The level must end normally although no ad could be shown on the way.
  EXPECT_EQ(Inspected(result.out, "GameManager GameManager")["levelComplete"], true);
  EXPECT_EQ(Inspected(result.out, "Level Complete Screen Transform")["activeInHierarchy"], true);
  // The backdrop and the loading panel belong to the ad request. If either stayed active after the
  // failed ad, it would cover the game.
  EXPECT_EQ(Inspected(result.out, "BlackBackgroundImage Transform")["activeInHierarchy"], false);
  EXPECT_EQ(Inspected(result.out, "Loading Ad Panel Transform")["activeInHierarchy"], false);
  // Indices start at 0, so this is the second level: finishing the first has to unlock it even
  // when the ads fail.
  EXPECT_EQ(Inspected(result.out, "data/levels.json")["levels"][1]["unlock"], true);
}

// The first set fails early: consent and initialisation report errors and no load returns an ad.
// In the second, loads succeed but every ad fails when it is shown, which is a different path
// through the game. Rates of exactly 0 and 1 leave nothing to the random draws.
INSTANTIATE_TEST_SUITE_P(Faults, ArenaAdsUnderFaults,
                         testing::Values(R"({"initialization": {"fails": true},
                        "consent": {"required": true, "answer": "error", "updateError": "The consent server is down."},
                        "interstitial": {"fillRate": 0}, "rewarded": {"fillRate": 0},
                        "rewardedInterstitial": {"fillRate": 0}, "appOpen": {"fillRate": 0}})",
                                         R"({"interstitial": {"failToOpenRate": 1}, "rewarded": {"failToOpenRate": 1},
                        "rewardedInterstitial": {"failToOpenRate": 1}, "appOpen": {"failToOpenRate": 1}})"));

}  // namespace
