/*
 * Builds a small game project in a temporary folder and checks it against the registered game
 * types. Two tests cover the checker alone: the full menu scene has to pass, and the same scene
 * with an unregistered field on the carousel has to be refused. The last test loads that content,
 * boots a runtime on it and presses buttons, so the authored references and method names are
 * proven by their effect. The fixture registers the types and writes the build list and data
 * files, while the scene is written by Check, which therefore has to run before the library loads
 * the folder.
 */
#include "game/ui/ui_types.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/content/content_library.h"
#include "engine/content/registry.h"
#include "engine/core/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/game_types.h"
#include "game/ui/alert_message.h"
#include "game/ui/level_button.h"
#include "game/ui/player_purchase_ui.h"
#include "game/ui/player_select_screen.h"
#include "support/temp_dir.h"

namespace game {
namespace {

// Ids count from 0 and level numbers from 1, so the scene's Level1Button authors levelID 0. Both
// levels lead to Menu, the one scene in the build list. The second level leaves out "unlock", so
// the check also covers an entry without it.
constexpr const char* kLevels =
    R"({ "type": "LevelData", "levelLockImg": "ui/lock.png", "levelCompleteSprite": "ui/done.png",
  "levels": [
    { "label": "Gate", "id": 0, "levelNumber": "1", "sceneToLoad": "Menu", "unlock": true },
    { "label": "Hall", "id": 1, "levelNumber": "2", "sceneToLoad": "Menu" } ] })";

// Two players to match the two models in the carousel's playersList. Player 0 is owned and
// equipped from the start, which the "Equiped" caption in the run test depends on. Player 1 has a
// price and leaves both flags out. The key is spelled "equiped" here and has to stay in step with
// the registered name.
constexpr const char* kPlayers = R"({ "type": "PlayerData", "players": [
    { "id": 0, "price": 0, "purchased": true, "equiped": true },
    { "id": 1, "price": 1500 } ] })";

/// A menu scene authoring every field of every menu, shop, alert and readout component by its name,
/// with buttons bound to their methods by name. `extra` is spliced into the carousel's entry.
std::string MenuScene(const std::string& extra = "") {
  // A "#" reference names an object by its id, and one object can serve several fields: "#equip"
  // fills both equipButton and equipButtonScript, since that object carries a Button and a
  // PlayerEquipButton. The raw string is cut right after the carousel's last field, so `extra`
  // must be empty or start with a comma to leave valid JSON.
  return R"({ "objects": [
  { "name": "GameManager", "components": [ { "type": "GameManager",
      "levelsData": "data/levels.json", "playerData": "data/players.json" } ] },
  { "name": "SaveLoad", "components": [ { "type": "SaveLoad" } ] },
  { "id": "ads", "name": "AdsController", "components": [ { "type": "GoogleMobileAdsConsentController" },
      { "type": "AdmobManager", "_consentController": "#ads" },
      { "type": "AdsController", "_admobManager": "#ads", "_LoadingAdStuff": { "_Timer_Panel": "#adsPanel" } } ],
    "children": [ { "id": "adsPanel", "name": "AdsPanel" } ] },
  { "id": "coins", "name": "Coins", "components": [ { "type": "Text" } ] },
  { "id": "gems", "name": "Gems", "components": [ { "type": "Text" } ] },
  { "id": "version", "name": "Version", "components": [ { "type": "Text" } ] },
  { "id": "policy", "name": "Policy", "components": [
      { "type": "Button", "onClick": [ { "target": "#menu", "method": "OpenURL", "argument": "https://example.com/p" } ] } ] },
  { "id": "menu", "name": "Menu", "components": [ { "type": "MainMenuUpdater",
      "coinTexts": ["#coins"], "gemTexts": ["#gems"], "versionText": "#version", "policyWindow": "#policy" } ] },
  { "id": "loading", "name": "Loading", "active": false },
  { "id": "level1", "name": "Level1Button", "components": [
      { "type": "Button" }, { "type": "Image" },
      { "type": "LevelButton", "levelID": 0, "loadingScreen": "#loading", "thisButton": "#level1",
        "buttonText": "#level1Caption", "levelsData": "data/levels.json", "buttonImg": "#level1" } ],
    "children": [ { "id": "level1Caption", "name": "Caption", "components": [ { "type": "Text" } ] } ] },
  { "id": "model0", "name": "Model0" },
  { "id": "model1", "name": "Model1" },
  { "id": "equip", "name": "EquipButton", "components": [
      { "type": "PlayerEquipButton", "buttonIdx": 0 },
      { "type": "Button", "onClick": [ { "target": "#equip", "method": "Click" } ] } ],
    "children": [ { "id": "equipCaption", "name": "Caption", "components": [ { "type": "Text" } ] } ] },
  { "id": "price", "name": "Price", "components": [ { "type": "Text" } ] },
  { "id": "next", "name": "Next", "components": [
      { "type": "Button", "onClick": [ { "target": "#carousel", "method": "NextPlayer" } ] } ] },
  { "id": "previous", "name": "Previous", "components": [
      { "type": "Button", "onClick": [ { "target": "#carousel", "method": "PreviousPlayer" } ] } ] },
  { "id": "carousel", "name": "Carousel", "components": [ { "type": "PlayerSelectScreen", "playerNumber": 0,
      "equipButton": "#equip", "equipButtonText": "#equipCaption", "priceText": "#price",
      "equipButtonScript": "#equip", "playersList": ["#model0", "#model1"],
      "nextButton": "#next", "previousButton": "#previous")" +
         extra + R"( } ] },
  { "id": "row", "name": "Row1", "components": [ { "type": "PlayerPurchaseUI", "playerIdx": 1,
      "playerData": "data/players.json", "priceText": "#rowPrice", "purchaseButton": "#rowBuy",
      "equipButton": "#rowEquip", "equipedButton": "#rowBadge" } ],
    "children": [
      { "id": "rowPrice", "name": "Price", "components": [ { "type": "Text" } ] },
      { "id": "rowBuy", "name": "Purchase", "components": [
          { "type": "Button", "onClick": [ { "target": "#row", "method": "PurchaseThisButton" } ] } ] },
      { "id": "rowEquip", "name": "Equip", "components": [
          { "type": "Button", "onClick": [ { "target": "#row", "method": "EquipThisButton" } ] } ] },
      { "id": "rowBadge", "name": "Badge", "components": [ { "type": "Button" } ] } ] },
  { "id": "canvas", "name": "Canvas", "components": [ { "type": "Canvas" }, { "type": "RectTransform" },
      { "type": "AlertMessage", "alertPanel": "#panel", "titleBoxRect": "#titleBox", "titleText": "#title",
        "dialogueBoxRect": "#box", "messageText": "#message", "paddingPercentageHorizontal": 10,
        "yesButton": "#yes", "noButton": "#no", "okayButton": "#ok", "canvasRect": "#canvas" } ],
    "children": [ { "id": "panel", "name": "AlertPanel", "active": false, "components": [ { "type": "RectTransform" } ],
      "children": [
        { "id": "titleBox", "name": "TitleBox", "components": [ { "type": "RectTransform" } ],
          "children": [ { "id": "title", "name": "Title", "components": [ { "type": "RectTransform" }, { "type": "Text" } ] } ] },
        { "id": "box", "name": "DialogueBox", "components": [ { "type": "RectTransform" } ],
          "children": [
            { "id": "message", "name": "Message", "components": [ { "type": "RectTransform" }, { "type": "Text" } ] },
            { "id": "yes", "name": "Yes", "components": [
                { "type": "Button", "onClick": [ { "target": "#canvas", "method": "OnClick_YesButton" } ] } ] },
            { "id": "no", "name": "No", "components": [
                { "type": "Button", "onClick": [ { "target": "#canvas", "method": "OnClick_NoButton" } ] } ] },
            { "id": "ok", "name": "OK", "components": [
                { "type": "Button", "onClick": [ { "target": "#canvas", "method": "HideAlert" } ] } ] } ] } ] } ] },
  { "id": "fps", "name": "FPS", "components": [ { "type": "Text" }, { "type": "FPSDisplay", "showFps": true, "fpsText": "#fps" } ] }
] })";
}

// Googletest builds a new fixture for each test, so the tests share neither the folder nor the
// registry, and a scene written by one cannot reach another.
class UiContent : public ::testing::Test {
 protected:
  UiContent() {
    RegisterGameTypes(registry);
    arena_test::WriteText(dir / "build.json", R"({ "scenes": ["Menu"] })");
    // The folders have to exist before files go into them. "scenes" stays empty here although
    // build.json already lists Menu; Check supplies that file.
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "data");
    arena_test::WriteText(dir / "data/levels.json", kLevels);
    arena_test::WriteText(dir / "data/players.json", kPlayers);
  }

  // Overwrites the scene on each call, so a loop can check one variant after another in the same
  // folder. An empty result means the content was accepted.
  std::vector<engine::content::ContentError> Check(const std::string& scene) {
    arena_test::WriteText(dir / "scenes/Menu.json", scene);
    return engine::content::CheckContent(dir.Path(), registry);
  }

  // Filled by the constructor and then used by both the checker and the library, so content is
  // judged and loaded by the same set of types.
  engine::content::Registry registry;
  // Initialised before the constructor's body runs, which is what lets that body write into the
  // folder.
  arena_test::TempDir dir{"arena-ui-content"};
};

TEST_F(UiContent, EveryFieldAndButtonMethodIsAuthoredByItsName) {
  // Reports each error as its own failure instead of stopping at the first, so one run lists all
  // the names that no longer match.
  for (const auto& error : Check(MenuScene())) ADD_FAILURE() << error.ToString();
}

// The second case uses a name that does exist, but on PlayerPurchaseUI, where the scene's row
// authors it. Refusing it on the carousel shows that names are looked up per component type and
// not across the whole registry.
TEST_F(UiContent, NamesOutsideTheRegistrationAreRefused) {
  struct Case {
    std::string extra;
    const char* fragment;
  };
  // The carousel registers no field of this name, and no component of the carousel has this method.
  const Case cases[] = {
      {R"(, "playerIndex": 1)", "playerIndex"},
      {R"(, "equipedButton": "#next")", "equipedButton"},
  };
  for (const Case& c : cases) {
    const auto errors = Check(MenuScene(c.extra));
    // Has to stop the test here, because front() on an empty vector is undefined behaviour.
    ASSERT_FALSE(errors.empty()) << c.extra;
    EXPECT_NE(errors.front().ToString().find(c.fragment), std::string::npos) << errors.front().ToString();
  }
}

TEST_F(UiContent, AnAuthoredMenuRunsFromContent) {
  // Does two jobs: it writes the scene file the library is about to load, and it ends the test
  // early if the content is not accepted.
  ASSERT_TRUE(Check(MenuScene()).empty());
  engine::content::ContentLibrary library(dir.Path(), registry);
  ASSERT_TRUE(library.LoadAll().empty());
  // The platform gets a data folder of its own, apart from the content folder, so anything saved
  // during the run does not land among the authored files.
  arena_test::TempDir data;
  engine::FixedStepClock clock;
  engine::TestPlatform platform(data.Path());
  engine::Log log;
  engine::CaptureLogSink capture;
  // Added before Boot, so errors logged while the scene starts are captured along with those from
  // the ten frames.
  log.AddSink(capture);
  // The runtime is handed the library's address. The library is declared earlier and so is
  // destroyed later, which keeps the pointer valid for the runtime's whole life.
  engine::Runtime runtime({clock, platform, log, &library});
  ASSERT_TRUE(runtime.Boot());
  runtime.Run(10);
  for (const auto& line : capture.lines)
    if (line.level == engine::LogLevel::Error) ADD_FAILURE() << line.text;

  auto text = [&](const char* name) { return runtime.Find(name)->GetComponent<engine::ui::Text>()->text; };
  EXPECT_EQ(text("Version"), "Version " + platform.VersionText());
  // Two objects in the scene are called "Caption", so the captions are reached through their
  // parents rather than by a search of the whole scene.
  EXPECT_EQ(runtime.Find("Level1Button")->FindChild("Caption")->GetComponent<engine::ui::Text>()->text, "LEVEL1");
  EXPECT_EQ(runtime.Find("EquipButton")->FindChild("Caption")->GetComponent<engine::ui::Text>()->text, "Equiped");
  EXPECT_FALSE(text("FPS").empty());

  auto* carousel = runtime.Find("Carousel")->GetComponent<PlayerSelectScreen>();
  ASSERT_TRUE(runtime.Find("Next")->GetComponent<engine::ui::Button>()->Click());
  // The carousel is authored with playerNumber 0, and one press of Next moves it to 1. The button
  // knows the carousel only through the target and method name in the JSON.
  EXPECT_EQ(carousel->playerNumber, 1);

  runtime.Find("Policy")->GetComponent<engine::ui::Button>()->Click();
  // The test platform records the address instead of opening it, which shows that the authored
  // "argument" reached OpenURL.
  EXPECT_EQ(platform.openedUrls, std::vector<std::string>{"https://example.com/p"});

  AlertMessage& alert = *AlertMessage::Instance;
  // Both callbacks are null on purpose: pressing Yes must still close the panel when there is
  // nothing to call.
  alert.ShowAlert_YesNo("Title", "Message", nullptr, nullptr);
  ASSERT_TRUE(alert.yesButton->Click());
  // Reads the panel's own flag, so the result does not depend on whether a parent is active.
  EXPECT_FALSE(alert.alertPanel->ActiveSelf());
}

}  // namespace
}  // namespace game
