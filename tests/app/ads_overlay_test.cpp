// The simulated ads' screens in the window: what each draws, and the clicks and keys they take.

#include "app/ads_overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "engine/ui/font.h"
#include "sdk/mobile_ads/sdk_world.h"

namespace {

using Overlay = app::AdsOverlay;
using engine::render::WidgetDraw;
using sdk::mobile_ads::AdsConfig;
using sdk::mobile_ads::testing::SdkWorld;

// Every draw, button and pointer call in these tests is given this same size, so positions from
// one can be used in another. In overlay coordinates y grows downwards: a point with y below 300
// is in the upper half.
constexpr glm::vec2 kScreen{800.0f, 600.0f};

// The fixture has the same name as the class under test, so the tests reach the real one through
// the alias Overlay. Inside this namespace a plain AdsOverlay means the fixture.
class AdsOverlay : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, so all of these tests share one default font.
  static void SetUpTestSuite() {
    ASSERT_EQ(engine::ui::Font::LoadDefault(ARENA_SOURCE_DIR "/assets/fonts/DejaVuSans.ttf"), "");
  }

  // Keeps the drawing order and drops every item that is not text, so two results can also be
  // compared as sequences.
  static std::vector<std::string> Texts(const std::vector<WidgetDraw>& items) {
    std::vector<std::string> texts;
    for (const WidgetDraw& item : items)
      if (item.kind == WidgetDraw::Kind::Text) texts.push_back(item.text);
    return texts;
  }
  // Compares whole strings, not parts of them. A negative check therefore rules out only that
  // exact wording, numbers included.
  static bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  // Returns a new list that shows the overlay as it is now. After a click, a key or a step, call
  // it again, since an earlier list does not change.
  std::vector<WidgetDraw> Draw(const Overlay& overlay) const {
    std::vector<WidgetDraw> items;
    overlay.Draw(kScreen, items);
    return items;
  }
  // Takes the position from the overlay's own buttons, so the tests do not depend on where the
  // layout puts them. A button from (700, 10) to (780, 40) would give (740, 25). When the action
  // has no button, the test is marked as failed but goes on, with a point outside the screen.
  static glm::vec2 Centre(const Overlay& overlay, Overlay::Action action) {
    for (const Overlay::Button& button : overlay.Buttons(kScreen))
      if (button.action == action) return (button.min + button.max) * 0.5f;
    ADD_FAILURE() << "no such button on screen";
    return glm::vec2(-1.0f);
  }
  // A press and a release at one point. Both must be taken by the overlay, so this works only
  // while an ad or form is up; the release is still taken when it is the one that closes the ad.
  static void Click(Overlay& overlay, glm::vec2 at) {
    EXPECT_TRUE(overlay.Pointer(kScreen, at, true));
    EXPECT_TRUE(overlay.Pointer(kScreen, at, false));
  }
};

/// A world whose interstitial and rewarded ads are loaded and shown; `closeAfter` as given.
struct ShownAds {
  // The world copies nothing back from the configuration later, so the closing time has to be
  // settled here, before any ad is loaded.
  explicit ShownAds(std::optional<double> closeAfter) : world(Config(closeAfter)) {}
  // Static because it runs while the first member is still being built. With no value the ad waits
  // for the user; a number closes it after that many seconds. All other settings keep their
  // defaults.
  static AdsConfig Config(std::optional<double> closeAfter) {
    AdsConfig config;
    config.interstitial.closeAfter = closeAfter;
    config.rewarded.closeAfter = closeAfter;
    return config;
  }
  void ShowInterstitial() {
    // The completion writes into this object, so it must stay where it is until the load has
    // finished.
    world.ads.LoadInterstitial("unit", {}, [&](auto ad, auto) { interstitial = ad; });
    // A load completes through the runtime's queue and never inside the call, so time has to pass
    // before the pointer is set. One second must cover the configured load time.
    world.Seconds(1.0);
    // Stops before a null ad is shown. The assertion leaves only this helper; the calling test
    // continues, with its failure recorded.
    ASSERT_TRUE(interstitial);
    interstitial->Show();
    // Delivers what showing the ad has posted, so a test starts with those events already handled.
    world.runtime.Step();
  }
  void ShowRewarded() {
    world.ads.LoadRewarded("unit", {}, [&](auto ad, auto) { rewarded = ad; });
    world.Seconds(1.0);
    ASSERT_TRUE(rewarded);
    // Counting the calls, instead of setting a flag, lets a test see that a reward is paid once
    // and not again on closing.
    rewarded->Show([&](sdk::mobile_ads::Reward) { ++rewards; });
    world.runtime.Step();
  }
  // Declared first, so it is destroyed last: the ad pointers below are released while the world
  // still exists.
  SdkWorld world;
  std::shared_ptr<sdk::mobile_ads::InterstitialAd> interstitial;
  std::shared_ptr<sdk::mobile_ads::RewardedAd> rewarded;
  int rewards = 0;
};

// A false result from Pointer or Key means the input is left to the game, so an idle overlay has
// to refuse both.
TEST_F(AdsOverlay, NothingOnScreenDrawsNothingAndTakesNoInput) {
  SdkWorld world;
  Overlay overlay(world.ads);
  EXPECT_FALSE(overlay.Up());
  EXPECT_TRUE(Draw(overlay).empty());
  EXPECT_TRUE(overlay.Buttons(kScreen).empty());
  EXPECT_FALSE(overlay.LayoutScreen(kScreen).has_value());
  EXPECT_FALSE(overlay.Pointer(kScreen, {400.0f, 300.0f}, true));
  EXPECT_FALSE(overlay.Key(engine::input::Key::Escape));
}

TEST_F(AdsOverlay, AnInterstitialCoversTheScreenWithItsCaptionACountdownAndClose) {
  ShownAds ads(5.0);
  ads.ShowInterstitial();
  Overlay overlay(ads.world.ads);
  // Of the 5 seconds about 3.5 remain after this, and the text below must show 4, not 3.
  ads.world.Seconds(1.5);
  const std::vector<WidgetDraw> items = Draw(overlay);
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items[0].kind, WidgetDraw::Kind::Quad);
  EXPECT_EQ(items[0].corners[1], kScreen) << "the first panel covers the whole screen";
  EXPECT_EQ(items[0].color.w, 1.0f) << "the game does not show through";
  const std::vector<std::string> texts = Texts(items);
  EXPECT_TRUE(Has(texts, "Interstitial ad"));
  EXPECT_TRUE(Has(texts, "Closes in 4 s")) << ::testing::PrintToString(texts);
  EXPECT_TRUE(Has(texts, "Close"));
  const std::vector<Overlay::Button> buttons = overlay.Buttons(kScreen);
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(buttons[0].action, Overlay::Action::Close);
  EXPECT_GT(buttons[0].min.x, kScreen.x * 0.5f) << "Close sits in the upper-right corner";
  EXPECT_LT(buttons[0].max.y, kScreen.y * 0.5f);
  EXPECT_LE(buttons[0].max.x, kScreen.x);
}

// What the layout check is given is what is painted: every text drawn, where it is drawn (y flipped),
// and every button, named for the screen they are on.
TEST_F(AdsOverlay, TheLayoutScreenHoldsEveryDrawnTextWhereItIsDrawnAndEveryButton) {
  // A rewarded ad is used because it has two buttons, Get reward and Close, which gives the
  // comparison more than one target.
  ShownAds ads(5.0);
  ads.ShowRewarded();
  Overlay overlay(ads.world.ads);
  const std::optional<engine::ui::OverlayScreen> layout = overlay.LayoutScreen(kScreen);
  ASSERT_TRUE(layout.has_value());
  EXPECT_EQ(layout->screenPixels, kScreen);
  std::vector<std::string> drawn, checked;
  // Text, position and font size are turned into one string per item, so a mismatch prints
  // readably and the order counts too.
  for (const WidgetDraw& item : Draw(overlay))
    if (item.kind == WidgetDraw::Kind::Text)
      drawn.push_back(
          ::testing::PrintToString(std::make_tuple(item.text, item.origin.x, item.origin.y, item.fontPixels)));
  for (const engine::ui::ScreenText& text : layout->texts) {
    EXPECT_EQ(text.what, "ad text");
    // Layout boxes measure y upwards from the bottom, drawing measures it downwards from the top.
    // A box at y 500 with height 20 is drawn at 600 - 500 - 20 = 80.
    for (const engine::ui::PlacedLine& line : engine::ui::PlaceLines(text))
      checked.push_back(::testing::PrintToString(
          std::make_tuple(line.line.text, line.box.x, kScreen.y - line.box.y - line.box.height, text.fontSize)));
  }
  EXPECT_EQ(checked, drawn);
  EXPECT_EQ(drawn.size(), 5u) << "Test ad, the caption, the status and two labels";
  const std::vector<Overlay::Button> buttons = overlay.Buttons(kScreen);
  // Has to stop the test on a mismatch, because the loop uses one index for both lists.
  ASSERT_EQ(layout->targets.size(), buttons.size());
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    EXPECT_EQ(layout->targets[i].what, "ad button");
    EXPECT_EQ(layout->targets[i].name, buttons[i].label);
    // The flip turns a button's lower edge, max.y, into the box's minimum: an edge at 40 becomes
    // 560. The size is not affected.
    EXPECT_EQ(layout->targets[i].box.Min(), glm::vec2(buttons[i].min.x, kScreen.y - buttons[i].max.y));
    EXPECT_EQ(layout->targets[i].box.Size(), buttons[i].max - buttons[i].min);
  }
}

TEST_F(AdsOverlay, AClickOnCloseClosesTheAdAndAClickElsewhereIsTakenAndDoesNothing) {
  ShownAds ads(std::nullopt);
  ads.ShowInterstitial();
  Overlay overlay(ads.world.ads);
  EXPECT_FALSE(Has(Texts(Draw(overlay)), "Closes in 5 s")) << "an ad that waits for the user counts nothing down";
  // The lower-left corner, far from Close. Click also checks that the overlay takes the press and
  // release, so the game does not get them.
  Click(overlay, {10.0f, 590.0f});
  EXPECT_EQ(ads.world.ads.AdsOnScreen(), 1);
  // Pressed on Close, let go elsewhere: no close.
  EXPECT_TRUE(overlay.Pointer(kScreen, Centre(overlay, Overlay::Action::Close), true));
  // The press alone must not close the ad; the release has to land on the button too.
  EXPECT_TRUE(overlay.Pointer(kScreen, {400.0f, 300.0f}, false));
  EXPECT_EQ(ads.world.ads.AdsOnScreen(), 1);
  Click(overlay, Centre(overlay, Overlay::Action::Close));
  // No step is needed before this check: the ad leaves the screen within the call, and only its
  // events wait for the queue.
  EXPECT_EQ(ads.world.ads.AdsOnScreen(), 0);
  EXPECT_FALSE(overlay.Up());
  EXPECT_TRUE(Draw(overlay).empty());
}

TEST_F(AdsOverlay, EscapeClosesTheAdAndOtherKeysAreTakenWhileItIsUp) {
  ShownAds ads(std::nullopt);
  ads.ShowInterstitial();
  Overlay overlay(ads.world.ads);
  EXPECT_TRUE(overlay.Key(engine::input::Key::W));
  EXPECT_EQ(ads.world.ads.AdsOnScreen(), 1);
  EXPECT_TRUE(overlay.Key(engine::input::Key::Escape));
  EXPECT_EQ(ads.world.ads.AdsOnScreen(), 0);
  // The same key that was taken above now goes to the game, as soon as the ad is gone.
  EXPECT_FALSE(overlay.Key(engine::input::Key::W));
}

TEST_F(AdsOverlay, ARewardedAdAsksToBeWatchedToTheEndAndGetRewardPaysIt) {
  ShownAds ads(std::nullopt);
  ads.ShowRewarded();
  Overlay overlay(ads.world.ads);
  std::vector<std::string> texts = Texts(Draw(overlay));
  EXPECT_TRUE(Has(texts, "Rewarded ad"));
  EXPECT_TRUE(Has(texts, "Watch to the end for your reward"));
  EXPECT_TRUE(Has(texts, "Get reward"));
  Click(overlay, Centre(overlay, Overlay::Action::GetReward));
  // The reward callback is posted, so the count changes only once the runtime has stepped.
  ads.world.runtime.Step();
  EXPECT_EQ(ads.rewards, 1);
  EXPECT_EQ(ads.world.ads.AdsOnScreen(), 1) << "it stays up until closed";
  texts = Texts(Draw(overlay));
  EXPECT_TRUE(Has(texts, "Reward earned"));
  EXPECT_FALSE(Has(texts, "Get reward"));
  // Only Close is left, so the reward cannot be asked for a second time.
  ASSERT_EQ(overlay.Buttons(kScreen).size(), 1u);
  Click(overlay, Centre(overlay, Overlay::Action::Close));
  ads.world.runtime.Step();
  EXPECT_EQ(ads.world.ads.AdsOnScreen(), 0);
  EXPECT_EQ(ads.rewards, 1);
}

TEST_F(AdsOverlay, ARewardedAdCountsDownToItsRewardWhenTheUserWaitsItOut) {
  ShownAds ads(3.0);
  ads.ShowRewarded();
  Overlay overlay(ads.world.ads);
  EXPECT_TRUE(Has(Texts(Draw(overlay)), "Watch to the end for your reward: 3 s"));
  // Slightly more than the 3 seconds, so the countdown is surely over. The reward is paid and the
  // ad closes without any click.
  ads.world.Seconds(3.1);
  EXPECT_EQ(ads.rewards, 1);
  EXPECT_FALSE(overlay.Up());
}

TEST_F(AdsOverlay, TheConsentFormIsAnsweredByAcceptOrDecline) {
  for (const bool accept : {true, false}) {
    AdsConfig config;
    config.consent.required = true;
    // The form stays up until it is answered, which leaves time to try the inputs that must not
    // answer it.
    config.consent.answer = sdk::mobile_ads::ConsentConfig::Answer::Wait;
    SdkWorld world(config);
    // The outer optional tells whether the completion ran, the inner one holds its error. A value
    // in the outer one alone does not mean that there was no error.
    std::optional<std::optional<sdk::mobile_ads::FormError>> dismissed;
    // The form is requested from the update's completion, so the two steps run in that order.
    world.ads.Consent().Update({}, [&](auto) {
      world.ads.Consent().LoadAndShowConsentFormIfRequired([&](auto error) { dismissed = error; });
    });
    // Leaves time for both the consent update and the form's own loading.
    world.Seconds(2.0);
    ASSERT_TRUE(world.ads.ConsentFormOnScreen());
    Overlay overlay(world.ads);
    const std::vector<std::string> texts = Texts(Draw(overlay));
    EXPECT_TRUE(Has(texts, "Your privacy"));
    EXPECT_TRUE(Has(texts, "Accept"));
    EXPECT_TRUE(Has(texts, "Decline"));
    // Unlike with an ad, Escape changes nothing here, yet it is still taken and kept from the
    // game.
    EXPECT_TRUE(overlay.Key(engine::input::Key::Escape));
    EXPECT_TRUE(world.ads.ConsentFormOnScreen()) << "Escape does not answer the form";
    Click(overlay, {5.0f, 5.0f});
    EXPECT_TRUE(world.ads.ConsentFormOnScreen());
    Click(overlay, Centre(overlay, accept ? Overlay::Action::Accept : Overlay::Action::Decline));
    // Lets the posted completion run before it is checked.
    world.runtime.Step();
    EXPECT_FALSE(world.ads.ConsentFormOnScreen());
    EXPECT_TRUE(dismissed.has_value()) << "the form's completion ran";
    EXPECT_EQ(world.ads.Consent().Status(),
              accept ? sdk::mobile_ads::ConsentStatus::Obtained : sdk::mobile_ads::ConsentStatus::Required);
  }
}

TEST_F(AdsOverlay, WhatTheUserDoesIsRecordedAsTheScriptCommandsThatDoTheSame) {
  ShownAds ads(std::nullopt);
  ads.ShowRewarded();
  Overlay overlay(ads.world.ads);
  engine::automation::ScriptRecorder recorder;
  overlay.Record(&recorder);
  Click(overlay, {10.0f, 590.0f});
  Click(overlay, Centre(overlay, Overlay::Action::GetReward));
  // Ends a recorded frame, so the reward and the later close fall in different frames of the
  // script.
  recorder.Frame(1.0 / 60.0);
  EXPECT_TRUE(overlay.Key(engine::input::Key::Escape));
  recorder.Frame(1.0 / 60.0);
  const std::string text = recorder.Text();
  // The line breaks on both sides make sure that the command stands on a line of its own.
  const std::size_t reward = text.find("\nad reward\n");
  const std::size_t close = text.find("\nad close\n");
  ASSERT_NE(reward, std::string::npos) << text;
  ASSERT_NE(close, std::string::npos) << text;
  EXPECT_LT(reward, close);
  EXPECT_EQ(text.find("ad reward"), text.rfind("ad reward")) << "a click on nothing records nothing";
}

TEST_F(AdsOverlay, InstalledItDrawsThroughTheOverlaysAndTakesTheirInput) {
  ShownAds ads(std::nullopt);
  ads.ShowInterstitial();
  Overlay overlay(ads.world.ads);
  engine::render::Overlays overlays;
  // From here on the test goes through the shared overlays and not the object itself, which proves
  // that drawing and pointer input are both connected.
  overlay.Install(overlays);
  std::vector<WidgetDraw> items;
  overlays.Draw(kScreen, items);
  EXPECT_TRUE(Has(Texts(items), "Interstitial ad"));
  const glm::vec2 close = Centre(overlay, Overlay::Action::Close);
  EXPECT_TRUE(overlays.Pointer(kScreen, close, true));
  EXPECT_TRUE(overlays.Pointer(kScreen, close, false));
  EXPECT_EQ(ads.world.ads.AdsOnScreen(), 0);
  EXPECT_FALSE(overlays.Pointer(kScreen, close, true)) << "with nothing up the game has the pointer";
}

}  // namespace
