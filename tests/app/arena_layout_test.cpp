// `layout-check` over the game's own screens, as a designer runs it: every screen a player meets in the
// menu and in level 1, on tablets, desktops and phones held in landscape, from 4:3 to 21:9. Each screen
// and size must come out clean (no `[layout]` line at all), and a fault made on purpose on each size must
// be found and named with the size it has on that screen.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "support/scripted_arena.h"

namespace {

struct Size {
  const char* name;
  const char* wh;     // "W H"
  int plantedPixels;  // a 40 × 40 unit widget on this screen, pixels
  int minimumPixels;  // the touchable minimum on this screen
};

// The canvases are laid out for 1080 units of height, so a widget's pixels follow the screen's height.
const Size kSizes[] = {
    {"960x540", "960 540", 20, 49},
    {"1024x768_4x3", "1024 768", 28, 70},
    {"1280x800_16x10", "1280 800", 30, 72},
    {"1920x1080_16x9", "1920 1080", 40, 98},
    {"2340x1080_19_5x9", "2340 1080", 40, 98},
    {"2400x1080_20x9", "2400 1080", 40, 98},
    {"3440x1440_21x9", "3440 1440", 53, 130},
};

const char* const kMenu = "until-scene MainMenu 10\nframes 1\n";
const char* const kAccepted = "until-scene MainMenu 10\nframes 1\nclick \"Policy Accept Button\"\nframes 1\n";
const std::string kInPlay = std::string(kAccepted) +
                            "click \"Play Button\"\nframes 1\nclick \"Level 1 Button\"\nuntil-scene Arena 5\n"
                            "wait 6\nclick \"Mission Start Button\"\nframes 1\n";

struct Screen {
  const char* name;
  std::string script;  // from a fresh start to the screen
  const char* shown;   // an object that is active only while the screen is up
};

const Screen kScreens[] = {
    {"PolicyDialog", kMenu, "Policy Accept Button"},
    {"MainMenu", kAccepted, "Quit Button"},
    {"LevelSelect", std::string(kAccepted) + "click \"Play Button\"\nframes 1\n", "Level 5 Button"},
    {"CarouselKnight", std::string(kAccepted) + "click \"Characters Button\"\nframes 1\n", "Knight Display"},
    {"CarouselRanger",
     std::string(kAccepted) + "click \"Characters Button\"\nframes 1\nclick \"Next Character Button\"\nframes 1\n",
     "Ranger Display"},
    {"CarouselBerserker",
     std::string(kAccepted) + "click \"Characters Button\"\nframes 1\nclick \"Next Character Button\"\nframes 1\n"
                              "click \"Next Character Button\"\nframes 1\n",
     "Berserker Display"},
    {"ShopList", std::string(kAccepted) + "click \"Shop Button\"\nframes 1\n", "Berserker Row"},
    {"LevelOneFlyIn",
     std::string(kAccepted) +
         "click \"Play Button\"\nframes 1\nclick \"Level 1 Button\"\nuntil-scene Arena 5\nframes 1\n",
     "LevelNumber"},
    {"LevelOneBrief",
     std::string(kAccepted) +
         "click \"Play Button\"\nframes 1\nclick \"Level 1 Button\"\nuntil-scene Arena 5\nwait 6\n",
     "Mission Start Button"},
    {"LevelOneHud", kInPlay, "Attack Button"},
    {"Pause", kInPlay + "click \"Pause Button\"\nframes 1\n", "Resume Button"},
    {"Controls", std::string(kAccepted) + "click \"Controls Button\"\nframes 1\n", "Controls Back Button"},
    {"Settings", std::string(kAccepted) + "click \"Settings Button\"\nframes 1\n", "Settings Back Button"},
    {"PauseControls", kInPlay + "click \"Pause Button\"\nframes 1\nclick \"Pause Controls Button\"\nframes 1\n",
     "Controls Back Button"},
    {"PauseSettings", kInPlay + "click \"Pause Button\"\nframes 1\nclick \"Pause Settings Button\"\nframes 1\n",
     "Settings Back Button"},
    {"GameOver", kInPlay + "send Knight GotDamage 1000\nwait 3\n", "Game Over Restart Button"},
    {"LevelComplete",
     kInPlay + "send \"Level 1 Gate Guard West\" GotDamage 1000\nsend \"Level 1 Gate Guard East\" GotDamage 1000\n"
               "wait 2.5\n",
     "Next Level Button"},
};

/// The "[layout]" lines of `out`, in order.
std::vector<std::string> LayoutLines(const std::string& out) {
  std::istringstream in(out);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("[layout]", 0) == 0) lines.push_back(line);
  return lines;
}

/// Whether `list` printed `name` among the active objects.
bool Listed(const std::string& out, const std::string& name) {
  std::istringstream in(out);
  const std::string line = "[list] " + name;
  for (std::string l; std::getline(in, l);)
    if (l == line || l.rfind(line + " ", 0) == 0) return true;
  return false;
}

// Each case runs on a fresh data folder, so the menu opens on the policy dialog every time.
class ArenaLayout : public arena_test::ScriptedArena,
                    public testing::WithParamInterface<std::tuple<const Screen*, const Size*>> {};

TEST_P(ArenaLayout, TheScreenHasNoLayoutFault) {
  const auto [screen, size] = GetParam();
  auto result = Play(std::string("screen ") + size->wh + "\n" + screen->script + "list\nlayout-check\nquit\n");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_THAT(result.out, testing::Not(testing::HasSubstr("[script]")));
  ASSERT_TRUE(Listed(result.out, screen->shown)) << screen->name << " is not on screen\n" << result.out;
  EXPECT_THAT(LayoutLines(result.out), testing::IsEmpty());
}

std::string CaseName(const testing::TestParamInfo<std::tuple<const Screen*, const Size*>>& info) {
  return std::string(std::get<0>(info.param)->name) + "_" + std::get<1>(info.param)->name;
}

std::vector<const Screen*> AllScreens() {
  std::vector<const Screen*> all;
  for (const Screen& screen : kScreens) all.push_back(&screen);
  return all;
}

std::vector<const Size*> AllSizes() {
  std::vector<const Size*> all;
  for (const Size& size : kSizes) all.push_back(&size);
  return all;
}

INSTANTIATE_TEST_SUITE_P(EveryScreenAndSize, ArenaLayout,
                         testing::Combine(testing::ValuesIn(AllScreens()), testing::ValuesIn(AllSizes())), CaseName);

// A widget shrunk on purpose is found on every size, and nothing else is: a menu button (whose caption
// then no longer fits it) and one of the on-screen controls (which count as touch targets too).
class ArenaLayoutFault : public arena_test::ScriptedArena, public testing::WithParamInterface<const Size*> {};

TEST_P(ArenaLayoutFault, AShrunkButtonIsTooSmallAndItsCaptionOverflowsIt) {
  const Size& size = *GetParam();
  auto result = Play(std::string("screen ") + size.wh + "\n" + kAccepted +
                     "set \"Quit Button\" RectTransform sizeDelta [40, 40]\nlayout-check\nquit\n");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_THAT(result.out, testing::Not(testing::HasSubstr("[script]")));
  const std::string px = std::to_string(size.plantedPixels);
  EXPECT_THAT(LayoutLines(result.out),
              testing::ElementsAre("[layout] button \"Quit Button\" is " + px + "x" + px + " px, under the touchable " +
                                       std::to_string(size.minimumPixels) + " px",
                                   "[layout] text \"Quit Caption\" overflows its box"));
}

TEST_P(ArenaLayoutFault, AShrunkOnScreenControlIsTheOnlyFault) {
  const Size& size = *GetParam();
  auto result = Play(std::string("screen ") + size.wh + "\n" + kInPlay +
                     "set \"Sprint Button\" RectTransform sizeDelta [40, 40]\nlayout-check\nquit\n");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_THAT(result.out, testing::Not(testing::HasSubstr("[script]")));
  const std::string px = std::to_string(size.plantedPixels);
  EXPECT_THAT(LayoutLines(result.out),
              testing::ElementsAre("[layout] touch button \"Sprint Button\" is " + px + "x" + px +
                                   " px, under the touchable " + std::to_string(size.minimumPixels) + " px"));
}

std::string SizeName(const testing::TestParamInfo<const Size*>& info) { return info.param->name; }

INSTANTIATE_TEST_SUITE_P(EverySize, ArenaLayoutFault, testing::ValuesIn(AllSizes()), SizeName);

}  // namespace

// The simulated ads' screens, which the app draws over the widgets: every ad format and the consent
// form, on every size above. While one is up `layout-check` looks at it instead of the widgets it covers,
// so each must come out clean; its user then closes it (or answers it) without being told nothing is up.
namespace {

struct AdScreen {
  const char* name;
  const char* script;  // from a fresh start to the ad screen
  const char* shown;   // AdmobManager's flag for the ad on screen; null for the consent form
  const char* answer;  // what the user does on it
};

const char* const kConsentWaits = R"({"consent": {"required": true, "answer": "wait"}})";

// clang-format off
const AdScreen kAdScreens[] = {
    {"Interstitial", "until-scene MainMenu 10\nwait 4\nsend AdsController ShowInterstitialAd_Admob\nframes 2\n",
     "isShowingInterstitial", "ad close"},
    {"Rewarded", "until-scene MainMenu 10\nwait 4\nsend AdsController Test_ShowReward_Admob\nframes 2\n",
     "isShowingRewarded", "ad close"},
    {"RewardedInterstitial", "until-scene MainMenu 10\nwait 4\nsend AdsController Test_ShowRewardInter_Admob\nframes 2\n",
     "isShowingRewardedInterstitial", "ad close"},
    {"AppOpen", "until-scene MainMenu 10\nwait 4\nfocus lost\nframes 2\nfocus gained\nframes 2\n",
     "isShowingAppopen", "ad close"},
    {"ConsentForm", "wait 2\n", nullptr, "consent accept"},
};
// clang-format on

class ArenaAdsLayout : public arena_test::ScriptedArena {
 protected:
  /// Plays `script` with the consent form left to the script's user when `consent`.
  arena_test::CommandResult PlayAds(const std::string& script, bool consent) {
    if (!consent) return Play(script);
    std::ofstream(dir / "ads.json") << kConsentWaits;
    return Play(script, {"--ads-config", (dir / "ads.json").string()});
  }
};

class ArenaAdScreenLayout : public ArenaAdsLayout,
                            public testing::WithParamInterface<std::tuple<const AdScreen*, const Size*>> {};

TEST_P(ArenaAdScreenLayout, TheAdScreenHasNoLayoutFault) {
  const auto [ad, size] = GetParam();
  auto result = PlayAds(std::string("screen ") + size->wh + "\n" + ad->script +
                            "inspect AdsController AdmobManager\nlayout-check\n" + ad->answer + "\nframes 1\nquit\n",
                        ad->shown == nullptr);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "") << ad->name << " is not on screen";
  if (ad->shown) {
    EXPECT_EQ(Inspected(result.out, "AdsController AdmobManager")[ad->shown], true) << result.out;
  }
  EXPECT_THAT(LayoutLines(result.out), testing::IsEmpty());
}

std::vector<const AdScreen*> AllAdScreens() {
  std::vector<const AdScreen*> all;
  for (const AdScreen& ad : kAdScreens) all.push_back(&ad);
  return all;
}

std::string AdCaseName(const testing::TestParamInfo<std::tuple<const AdScreen*, const Size*>>& info) {
  return std::string(std::get<0>(info.param)->name) + "_" + std::get<1>(info.param)->name;
}

INSTANTIATE_TEST_SUITE_P(EveryAdScreenAndSize, ArenaAdScreenLayout,
                         testing::Combine(testing::ValuesIn(AllAdScreens()), testing::ValuesIn(AllSizes())),
                         AdCaseName);

// On a phone held upright (a screen the game is not laid out for) the longest caption is wider than
// the screen: the check names it, and only it, although the menu's widgets under the ad do not fit
// that screen either.
TEST_F(ArenaAdsLayout, ACaptionWiderThanAnUprightPhoneIsTheOnlyFault) {
  auto result = PlayAds(std::string("screen 1080 2400\n") + kAdScreens[2].script + "layout-check\nquit\n", false);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_THAT(LayoutLines(result.out),
              testing::ElementsAre("[layout] ad text \"Rewarded interstitial ad\" overflows its box"));
}

}  // namespace
