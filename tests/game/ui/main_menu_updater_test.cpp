/*
 * Checks the main menu updater in a small scene, separating what it does once on opening from what
 * it repeats. The policy window and the time scale are settled in the first frame, so tests set
 * those inputs before Enter. Labels and the held keys L and R are handled frame by frame, so tests
 * can change counts or keys while the menu is open and then run frames. Wiping progress is checked
 * in the labels, the preferences and the save file read back from disk.
 */
#include "game/ui/main_menu_updater.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "game/state/save_file_codec.h"
#include "game/support/game_world.h"
#include "game/support/ui_scene.h"

namespace game {
namespace {

using engine::input::Key;
using testing::GameWorld;
using testing::MakeObject;
using testing::MakeWith;

/// A main menu with two coin labels, one gem label, the version label and the policy window, reached
/// from the start-up scene; keys are held through a keyboard input the runtime provides.
class MainMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    // The runtime gets a pointer to the fixture's own input, so tests can press keys on it
    // directly. Providing null later takes the keyboard away.
    world.runtime.Provide(&input);
    world.scenes.Add("MainMenu", [this](engine::Runtime& runtime, engine::Scene& scene) {
      engine::SceneObject& window = MakeObject(runtime, scene, "PolicyWindow");
      window.SetActive(windowAuthoredActive);
      policyWindow = window;
      MainMenuUpdater& updater = MakeWith<MainMenuUpdater>(runtime, scene, "Menu");
      // Two coin labels let a test tell that the whole list is written, not just its first entry.
      for (const char* name : {"CoinsTop", "CoinsShop"})
        updater.coinTexts.push_back(MakeWith<engine::ui::Text>(runtime, scene, name));
      updater.gemTexts.push_back(MakeWith<engine::ui::Text>(runtime, scene, "Gems"));
      updater.versionText = MakeWith<engine::ui::Text>(runtime, scene, "Version");
      updater.policyWindow = window;
      menu = updater;
    });
    world.Boot();
    world.Frames(1);
  }

  /// Opens the menu and runs its first frame and first tick.
  void Enter() {
    world.runtime.LoadScene("MainMenu");
    world.Frames(2);
    ASSERT_TRUE(menu) << "the menu scene was built";
  }

  std::string Label(std::size_t coinIndex) const { return menu->coinTexts.at(coinIndex)->text; }
  std::vector<Level>& Levels() { return world.levels->levels; }

  GameWorld world;
  // Built from the runtime's clock, so it must stay declared after world: members are initialised
  // in declaration order.
  engine::input::Input input{world.runtime.GetTime()};
  bool windowAuthoredActive = true;
  engine::Ref<MainMenuUpdater> menu;
  engine::Ref<engine::SceneObject> policyWindow;
};

TEST_F(MainMenu, FirstFrameShowsThePolicyWindowOnlyUntilThePolicyIsAccepted) {
  struct Case {
    bool accepted;
    bool authoredActive;
  };
  // All four combinations are tried so that the authored state cannot decide the result: an
  // unaccepted policy must open a hidden window, and an accepted one must close a shown window.
  for (const Case& c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
    world.Manager().policyAccepted = c.accepted;
    windowAuthoredActive = c.authoredActive;
    Enter();
    EXPECT_EQ(policyWindow->ActiveSelf(), !c.accepted)
        << "accepted " << c.accepted << ", authored " << c.authoredActive;
  }
}

TEST_F(MainMenu, AcceptingWhileTheMenuIsOpenLeavesTheWindowShown) {
  world.Manager().policyAccepted = false;
  Enter();
  world.Manager().policyAccepted = true;
  world.Frames(5);
  EXPECT_TRUE(policyWindow->ActiveSelf());
}

TEST_F(MainMenu, FirstFrameSetsTheTimeScaleBackToOne) {
  // Done before the menu opens, so the scale of 1 read afterwards was set while opening it.
  world.Manager().StopTheTime();
  Enter();
  EXPECT_EQ(world.runtime.GetTime().timeScale, 1.0f);
}

TEST_F(MainMenu, LabelsShowTheCountsInPlainDecimalAndTheVersion) {
  world.platform.version = "2.4.1";
  Enter();
  EXPECT_EQ(menu->versionText->text, "Version 2.4.1");
  struct Case {
    int coins;
    int gems;
    const char* coinText;
    const char* gemText;
  };
  // The last gem count is the smallest int. It is written as a subtraction because 2147483648 does
  // not fit in an int, so negating it would not give an int literal.
  for (const Case& c :
       {Case{0, 0, "0", "0"}, Case{1234567, 12, "1234567", "12"}, Case{-45, -2147483647 - 1, "-45", "-2147483648"}}) {
    world.Manager().coinCount = c.coins;
    world.Manager().gemCount = c.gems;
    // The menu is not opened again between cases: one frame is enough for the labels to follow the
    // new counts.
    world.Frames(1);
    EXPECT_EQ(Label(0), c.coinText) << "every coin label, in list order";
    EXPECT_EQ(Label(1), c.coinText);
    EXPECT_EQ(menu->gemTexts.at(0)->text, c.gemText);
  }
}

TEST_F(MainMenu, HoldingLRelocksEveryLevelAfterTheFirstOnEveryHeldFrame) {
  for (Level& level : Levels()) level.unlock = level.complete = true;
  Enter();
  ASSERT_EQ(world.capture.Count("Levels Reset"), 0);

  input.SetKey(Key::L, true);
  // Each held frame relocks anew. With three levels that makes 3 frames times 2 relocked levels,
  // or 6 log lines.
  world.Frames(3);
  EXPECT_TRUE(Levels()[0].unlock) << "the first level stays playable";
  // The first level keeps its unlock flag but loses its completion like the others.
  EXPECT_FALSE(Levels()[0].complete);
  for (std::size_t i = 1; i < Levels().size(); ++i) {
    EXPECT_FALSE(Levels()[i].unlock) << i;
    EXPECT_FALSE(Levels()[i].complete) << i;
  }
  EXPECT_EQ(world.capture.Count("Levels Reset"), 3 * static_cast<int>(Levels().size() - 1))
      << "one line per relocked level, every held frame";
  EXPECT_FALSE(std::filesystem::exists(world.SavePath())) << "nothing is saved by it";

  input.SetKey(Key::L, false);
  world.Frames(1);
  // Unlocked only after a frame with the key up, so staying unlocked for three more frames shows
  // that the reset has stopped.
  Levels()[1].unlock = true;
  world.Frames(3);
  EXPECT_TRUE(Levels()[1].unlock) << "released, the key resets nothing more";
  EXPECT_EQ(world.capture.Count("Levels Reset"), 3 * static_cast<int>(Levels().size() - 1));
}

TEST_F(MainMenu, HoldingRWipesProgressAndLeavesAValidSaveFile) {
  // Everything the wipe should clear gets a value other than its cleared one, so the zeros and
  // missing entries below must come from the wipe.
  world.Manager().coinCount = 500;
  world.Manager().gemCount = 7;
  world.Manager().policyAccepted = true;
  world.Manager().playerID = 1;
  Levels()[1].unlock = true;
  world.players->players[1].purchased = true;
  world.platform.Prefs().SetInt("AdsRemoved", 1);
  Enter();
  ASSERT_FALSE(policyWindow->ActiveSelf());

  input.SetKey(Key::R, true);
  world.Frames(2);
  input.SetKey(Key::R, false);
  // A frame with the key released must not add a third wipe to the two held ones.
  world.Frames(1);
  EXPECT_EQ(world.capture.Count("Binary File Deleted and saved"), 2) << "wiped again on every held frame";
  EXPECT_EQ(Label(0), "0");
  EXPECT_EQ(menu->gemTexts.at(0)->text, "0");
  EXPECT_FALSE(policyWindow->ActiveSelf()) << "the window comes back only when the menu opens again";
  // The fallback of -1 tells a deleted key apart from one stored as 0.
  EXPECT_EQ(world.platform.Prefs().GetInt("AdsRemoved", -1), -1);

  SaveDecodeResult saved = ReadSaveFile(world.SavePath());
  // Asserted, not just expected, because the lines below dereference the decoded data.
  ASSERT_TRUE(saved.data) << saved.error;
  EXPECT_EQ(saved.data->coinCount, 0);
  EXPECT_EQ(saved.data->gemsCount, 0);
  EXPECT_EQ(saved.data->selectedPlayer, 0);
  EXPECT_FALSE(saved.data->policyAccepted);
  // A wipe does not clear everything: the first level stays unlocked and the first character stays
  // owned, so the game can still be played.
  EXPECT_EQ(saved.data->saveStateBool, (std::optional<std::vector<bool>>{{true, false, false}}));
  EXPECT_EQ(saved.data->purchased, (std::optional<std::vector<bool>>{{true, false}}));
}

TEST_F(MainMenu, WithoutKeyboardInputTheKeysReadAsNotHeld) {
  // The input is withdrawn before the menu opens, so the keys set below are held on an object the
  // runtime no longer offers.
  world.runtime.Provide<engine::input::Input>(nullptr);
  for (Level& level : Levels()) level.unlock = true;
  input.SetKey(Key::L, true);
  input.SetKey(Key::R, true);
  Enter();
  world.Frames(3);
  EXPECT_TRUE(Levels()[2].unlock);
  EXPECT_EQ(world.capture.Count("Levels Reset"), 0);
  EXPECT_EQ(world.capture.CountLevel(engine::LogLevel::Error), 0);
}

TEST_F(MainMenu, OpenURLHandsTheAddressToThePlatform) {
  Enter();
  menu->OpenURL("https://example.com/privacy");
  EXPECT_EQ(world.platform.openedUrls, std::vector<std::string>{"https://example.com/privacy"});
  menu->OpenURL("not an address");
  // The refused address is not recorded, so the count stays at the one from the first call.
  EXPECT_EQ(world.platform.openedUrls.size(), 1u);
  EXPECT_TRUE(world.capture.Contains("not an address")) << "a refused address is reported";
}

}  // namespace
}  // namespace game
