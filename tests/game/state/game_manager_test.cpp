/*
 * Tests when a GameManager registers, what a second one does, how it handles time and level flags,
 * and when it saves. Each test boots its own GameWorld, which brings a GameManager and a SaveLoad
 * object, and runs the frames by hand because registration, scene changes and removal wait for
 * them. Saving is checked through the log's "Saved" lines and by reading the file back.
 */
#include "game/state/game_manager.h"

#include <gtest/gtest.h>

#include "game/support/game_world.h"
#include "game/state/save_file_codec.h"

namespace game {
namespace {

using testing::GameWorld;

TEST(GameManager, RegistersOnFirstFrameAndSurvivesSceneLoads) {
  GameWorld world;
  world.scenes.Add("Next", [](engine::Runtime&, engine::Scene&) {});
  world.Boot();
  EXPECT_FALSE(GameManager::instance) << "registration waits for the first frame";
  world.Frames(1);
  ASSERT_TRUE(GameManager::instance);
  GameManager* registered = GameManager::instance.Get();
  // A value set at run time shows that the state survives the load along with the object.
  registered->coinCount = 42;
  EXPECT_EQ(world.platform.TargetFrameRate(), 60);

  world.runtime.LoadScene("Next");
  world.Frames(2);
  EXPECT_EQ(world.runtime.ActiveScene().Name(), "Next");
  EXPECT_EQ(GameManager::instance.Get(), registered);
  EXPECT_EQ(GameManager::instance->coinCount, 42);
}

TEST(GameManager, SecondGameManagerRemovesItsOwnObject) {
  GameWorld world;
  world.scenes.Add("WithDuplicate", [](engine::Runtime& runtime, engine::Scene& scene) {
    auto& object = runtime.CreateObject("SecondManager", &scene);
    // If the second manager passed its values on, 999 would replace the 7 checked below.
    object.AddComponent<GameManager>().coinCount = 999;
  });
  world.Boot();
  world.Frames(1);
  GameManager* first = GameManager::instance.Get();
  first->coinCount = 7;
  first->levelID = 2;

  world.runtime.LoadScene("WithDuplicate");
  world.Frames(1);  // the scene swaps in at the end of this frame
  world.Frames(1);  // the duplicate's first frame, then its removal
  EXPECT_EQ(world.runtime.Find("SecondManager"), nullptr);
  EXPECT_EQ(GameManager::instance.Get(), first);
  EXPECT_EQ(first->coinCount, 7);
  EXPECT_EQ(first->levelID, 2);
}

TEST(GameManager, StoppedTimeStaysStoppedAcrossSceneLoads) {
  GameWorld world;
  world.scenes.Add("Next", [](engine::Runtime&, engine::Scene&) {});
  world.Boot();
  world.Frames(1);
  world.Manager().StopTheTime();
  world.runtime.LoadScene("Next");
  world.Frames(3);
  EXPECT_EQ(world.runtime.GetTime().timeScale, 0.0f);
  // Frames still run while time is stopped, but each of them advances the game time by zero.
  EXPECT_EQ(world.runtime.GetTime().deltaTime, 0.0f);
  world.Manager().StartTheTime();
  // The scale is back at once, with no frame in between.
  EXPECT_EQ(world.runtime.GetTime().timeScale, 1.0f);
}

TEST(GameManager, RestartLevelClearsTheLevelFlags) {
  GameWorld world;
  world.Boot();
  world.Frames(1);
  world.Manager().isDead = true;
  world.Manager().levelComplete = true;
  world.Manager().isPause = true;
  world.Manager().RestartLevel();
  EXPECT_FALSE(world.Manager().isDead);
  EXPECT_FALSE(world.Manager().levelComplete);
  EXPECT_TRUE(world.Manager().isPause) << "the logic pause is not a level flag";
}

TEST(GameManager, EveryFocusLossWritesTheSameFile) {
  GameWorld world;
  world.Boot();
  world.Frames(1);
  world.Manager().coinCount = 300;
  world.runtime.SetFocus(false);
  ASSERT_TRUE(std::filesystem::exists(world.SavePath()));
  auto first = ReadSaveFile(world.SavePath());
  // Regaining the focus must not save: the two losses alone account for the two "Saved" lines
  // below.
  world.runtime.SetFocus(true);
  world.runtime.SetFocus(false);
  auto second = ReadSaveFile(world.SavePath());
  EXPECT_EQ(world.capture.Count("Saved"), 2);
  ASSERT_TRUE(first.data && second.data);
  EXPECT_EQ(*first.data, *second.data);
  EXPECT_EQ(second.data->coinCount, 300);
}

TEST(GameManager, QuitSaves) {
  GameWorld world;
  world.Boot();
  world.Frames(1);
  world.Manager().gemCount = 3;
  world.runtime.Quit();
  // The save is complete when Quit() returns, since no frame is run after it.
  EXPECT_EQ(world.capture.Count("Saved"), 1);
  auto saved = ReadSaveFile(world.SavePath());
  ASSERT_TRUE(saved.data) << saved.error;
  EXPECT_EQ(saved.data->gemsCount, 3);
}

TEST(GameManager, ControlsTypeIsForcedToKeyboardOnlyInsideTheAuthoringTool) {
  struct Case {
    bool editor;
    ControlsType authored;
    ControlsType expected;
  };
  // Only the middle case changes the value: MOBILE becomes PC_Controls in the editor. Outside it,
  // either authored value is kept.
  for (const Case& c : {Case{false, ControlsType::MOBILE, ControlsType::MOBILE},
                        Case{true, ControlsType::MOBILE, ControlsType::PC_Controls},
                        Case{false, ControlsType::PC_Controls, ControlsType::PC_Controls}}) {
    GameWorld world;
    world.platform.editor = c.editor;
    world.startupExtra = [&](engine::Runtime&, engine::Scene& scene) {
      // Set while the scene is being built, so the manager finds the value on its first frame. The
      // first object of the start-up scene has to be the one that carries the GameManager.
      scene.Objects().front()->GetComponent<GameManager>()->controlsType = c.authored;
    };
    world.Boot();
    world.Frames(1);
    EXPECT_EQ(world.Manager().controlsType, c.expected) << "editor=" << c.editor;
  }
}

TEST(GameManager, QuitWithoutASaveComponentIsLoggedAndTheGameGoesOn) {
  GameWorld world;
  world.Boot();
  world.Frames(1);
  // The frame after this call completes the removal, and only then does SaveLoad::instance read as
  // empty.
  world.runtime.Destroy(*world.runtime.Find("SaveLoad"));
  world.Frames(1);
  ASSERT_FALSE(SaveLoad::instance);
  // The save is triggered here by losing the focus, not by Quit(). The failure has to end up in
  // the log under the name of the handler, without leaving SetFocus() as an exception.
  world.runtime.SetFocus(false);
  EXPECT_EQ(world.capture.Count("Saved"), 0);
  EXPECT_TRUE(world.capture.Contains("in GameManager.OnFocusChanged"));
}

}  // namespace
}  // namespace game
