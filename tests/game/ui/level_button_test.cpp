/*
 * Runs a LevelButton in a freshly loaded level select and checks its look, its press and its
 * behaviour on bad catalogue data. The fixture registers the scenes once, and each call of Enter
 * loads MainMenu, whose builder makes a new button from the fixture's fields. Changes to
 * buttonLevel and authoredInteractable therefore count only before Enter, while a level's flags
 * are followed frame by frame. A press goes through the widget's Click, and its effects are read
 * from the game manager, the captured log and the active scene.
 */
#include "game/ui/level_button.h"

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/support/game_world.h"
#include "game/support/ui_scene.h"

namespace game {
namespace {

using testing::GameWorld;
using testing::MakeObject;
using testing::MakeWith;

constexpr const char* kAuthoredPicture = "ui/level_button.png";
constexpr const char* kAuthoredCaption = "LEVEL ?";

/// A level select with one button (levelID `buttonLevel`, a caption child, a hidden loading screen)
/// over the three-level catalogue; the levels' scenes exist.
class LevelSelect : public ::testing::Test {
 protected:
  void SetUp() override {
    world.levels->levelLockImg = "ui/level_lock.png";
    world.levels->levelCompleteSprite = "ui/level_complete.png";
    // Scene names count from 1 and catalogue positions from 0, so position 1 opens Level2.
    for (const char* name : {"Level1", "Level2", "Level3"})
      world.scenes.Add(name, [](engine::Runtime&, engine::Scene&) {});
    // The builder captures the fixture and reads its fields at each load, not at registration, so
    // one test can open the menu several times with different settings.
    world.scenes.Add("MainMenu", [this](engine::Runtime& runtime, engine::Scene& scene) {
      engine::SceneObject& loading = MakeObject(runtime, scene, "LoadingScreen");
      // Starts hidden, so finding it active later proves that a press showed it.
      loading.SetActive(false);
      loadingScreen = loading;
      engine::SceneObject& object = MakeObject(runtime, scene, "LevelButton");
      // thisButton and buttonImg are left unset here on purpose: the component has to find both
      // widgets on its own object in its first frame. No click action is authored either.
      object.AddComponent<engine::ui::Button>().interactable = authoredInteractable;
      object.AddComponent<engine::ui::Image>().sprite = kAuthoredPicture;
      LevelButton& levelButton = object.AddComponent<LevelButton>();
      levelButton.levelID = buttonLevel;
      levelButton.loadingScreen = loading;
      engine::ui::Text& caption = MakeWith<engine::ui::Text>(runtime, scene, "Caption", &object);
      caption.text = kAuthoredCaption;
      levelButton.buttonText = caption;
      button = levelButton;
    });
    world.Boot();
    world.Frames(1);
  }

  /// Opens the level select and runs its first frame and first tick.
  void Enter() {
    world.runtime.LoadScene("MainMenu");
    world.Frames(2);
    ASSERT_TRUE(button);
  }

  Level& At(int i) { return world.levels->levels.at(static_cast<std::size_t>(i)); }
  // Widget and Picture dereference references that the button fills in its first frame, so both
  // need Enter to have run.
  engine::ui::Button& Widget() const { return *button->thisButton; }
  const std::string& Picture() const { return button->buttonImg->sprite; }
  std::string Scene() const { return world.runtime.ActiveScene().Name(); }

  GameWorld world;
  int buttonLevel = 0;
  bool authoredInteractable = true;
  engine::Ref<LevelButton> button;
  engine::Ref<engine::SceneObject> loadingScreen;
};

TEST_F(LevelSelect, FirstFrameFindsItsWidgetsAndCaptionsTheCatalogueNumber) {
  buttonLevel = 1;
  At(1).levelNumber = "07";  // shown as authored, not derived from the id
  Enter();
  EXPECT_EQ(button->thisButton.Get(), button->Object().GetComponent<engine::ui::Button>());
  EXPECT_EQ(button->buttonImg.Get(), button->Object().GetComponent<engine::ui::Image>());
  EXPECT_EQ(button->levelsData, world.levels) << "the game manager's catalogue, shared";
  EXPECT_EQ(button->buttonText->text, "LEVEL07");
}

TEST_F(LevelSelect, EachFrameTheButtonFollowsItsLevelsFlags) {
  struct Case {
    bool unlock;
    bool complete;
    bool interactable;
    const char* picture;
  };
  const Case cases[] = {
      {true, false, true, kAuthoredPicture},
      {false, false, false, "ui/level_lock.png"},
      {true, true, true, "ui/level_complete.png"},
      {false, true, false, "ui/level_complete.png"},  // completed wins over locked
  };
  buttonLevel = 2;
  for (const Case& c : cases) {
    At(2).unlock = c.unlock;
    At(2).complete = c.complete;
    // The widget is authored with the opposite of the expected value, so a pass cannot come from
    // the starting state. The first case starts at false and must turn true.
    authoredInteractable = !c.interactable;
    // Loading again gives every case a new button with the authored picture, which matters because
    // a replaced picture is not put back.
    Enter();
    EXPECT_EQ(Widget().interactable, c.interactable) << "unlock " << c.unlock << ", complete " << c.complete;
    EXPECT_EQ(Picture(), c.picture) << "unlock " << c.unlock << ", complete " << c.complete;
  }
}

TEST_F(LevelSelect, ThePictureIsNeverSetBack) {
  buttonLevel = 1;
  At(1).unlock = false;
  Enter();
  ASSERT_EQ(Picture(), "ui/level_lock.png");
  At(1).unlock = true;
  world.Frames(1);
  EXPECT_TRUE(Widget().interactable) << "unlocked by the next frame";
  EXPECT_EQ(Picture(), "ui/level_lock.png") << "but the lock picture stays";
}

TEST_F(LevelSelect, ALockedButtonCannotBePressed) {
  buttonLevel = 1;
  At(1).unlock = false;
  // Set to something other than the button's level 1, so a press that wrongly recorded its level
  // would show.
  world.Manager().levelID = 0;
  Enter();
  EXPECT_FALSE(Widget().Click());
  // A scene change only shows at a following frame, so the active scene is checked after frames
  // have passed.
  world.Frames(2);
  EXPECT_EQ(world.Manager().levelID, 0);
  EXPECT_EQ(Scene(), "MainMenu");
  EXPECT_EQ(world.capture.Count("Start level from the level data list"), 0);
}

TEST_F(LevelSelect, PressingStartsTheLevelAfterRecordingIt) {
  buttonLevel = 1;
  At(1).unlock = true;
  At(1).levelNumber = "2b";
  Enter();
  // Marks where the press starts logging, so the test can check that exactly two lines are added
  // and in which order.
  const std::size_t before = world.capture.lines.size();
  ASSERT_TRUE(Widget().Click());
  EXPECT_EQ(world.Manager().levelID, 1) << "recorded before the scene changes";
  EXPECT_TRUE(loadingScreen->ActiveSelf());
  EXPECT_EQ(Scene(), "MainMenu") << "the scene changes at the next frame";
  ASSERT_EQ(world.capture.lines.size(), before + 2);
  EXPECT_EQ(world.capture.lines[before].text, "Start level from the level data list");
  EXPECT_EQ(world.capture.lines[before + 1].text, "Level number is 2b");
  world.Frames(1);
  EXPECT_EQ(Scene(), "Level2");
}

TEST_F(LevelSelect, ACatalogueWithoutTheButtonsIdStartsNothing) {
  buttonLevel = 1;
  At(1).unlock = true;
  At(1).id = 9;  // the entry at position 1 no longer carries id 1
  Enter();
  ASSERT_TRUE(Widget().Click());
  // The press records the button's level and logs its first line before it looks for an entry by
  // id. With id 1 gone, that search fails, so neither the level number line nor the loading screen
  // appears.
  EXPECT_EQ(world.Manager().levelID, 1);
  EXPECT_EQ(world.capture.Count("Start level from the level data list"), 1);
  EXPECT_FALSE(world.capture.Contains("Level number is"));
  EXPECT_FALSE(loadingScreen->ActiveSelf());
  world.Frames(2);
  EXPECT_EQ(Scene(), "MainMenu");
}

TEST_F(LevelSelect, AButtonOutsideTheCatalogueReportsOnceAndKeepsItsAuthoredLook) {
  struct Case {
    int levelID;
    int levelCount;
    int errors;
  };
  // An empty catalogue is a quiet case: there is no level to show at all.
  for (const Case& c : {Case{3, 3, 1}, Case{-1, 3, 1}, Case{0, 0, 0}}) {
    // The counts run 3, 3, 0: shrinking comes last because growing the list again would add
    // default levels instead of the original ones.
    world.levels->levels.resize(static_cast<std::size_t>(c.levelCount));
    buttonLevel = c.levelID;
    authoredInteractable = false;
    const int errorsBefore = world.capture.CountLevel(engine::LogLevel::Error);
    Enter();
    // Ten more frames separate a single report from one repeated each frame.
    world.Frames(10);
    EXPECT_EQ(world.capture.CountLevel(engine::LogLevel::Error) - errorsBefore, c.errors) << "levelID " << c.levelID;
    EXPECT_EQ(button->buttonText->text, kAuthoredCaption);
    EXPECT_FALSE(Widget().interactable);
    EXPECT_EQ(Picture(), kAuthoredPicture);
  }
}

}  // namespace
}  // namespace game
