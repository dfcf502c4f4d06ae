/*
 * Drives the scene-changing and menu buttons through a small build list and checks which scene is
 * active after a given number of frames. The fixture registers the scenes, boots into the start-up
 * scene, and each test then enters the scene it needs before pressing a button. Loads never take
 * effect inside the call, so the tests run frames between a button and the check of its scene.
 * Later tests cover panels, pausing, links, quitting and the objects that outlive a scene change.
 */
#include "game/flow/scene_management.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "game/flow/persist_across_scenes.h"
#include "game/flow/plugin_manager.h"
#include "game/flow/scene_load.h"
#include "game/support/game_world.h"

namespace game {
namespace {

using testing::GameWorld;

/// A world whose build list is Startup, SplashScreen, MainMenu, Level1..Level3, TheEnd; every scene but
/// the start-up one carries a SceneManagement on an object named "Buttons".
class SceneFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"SplashScreen", "MainMenu", "Level1", "Level2", "Level3", "TheEnd"}) {
      world.scenes.Add(name, [this](engine::Runtime& runtime, engine::Scene& scene) {
        // The fixture's splashTime is copied when a scene is built, so a test that wants another
        // delay sets it before Enter.
        runtime.CreateObject("Buttons", &scene).AddComponent<SceneManagement>().splashTime = splashTime;
      });
    }
    world.Boot();
    world.Frames(1);
  }

  // Looked up afresh on each call because every load builds a new "Buttons" object; a reference
  // kept across a load would dangle. The start-up scene has no such object, so call this only
  // after Enter.
  SceneManagement& Buttons() { return *world.runtime.Find("Buttons")->GetComponent<SceneManagement>(); }
  std::string Scene() const { return world.runtime.ActiveScene().Name(); }
  /// Loads `name` and runs until its first frame ran.
  void Enter(const std::string& name) {
    world.runtime.LoadScene(name);
    world.Frames(2);
    ASSERT_EQ(Scene(), name);
  }

  float splashTime = 2.0f;
  GameWorld world;
};

TEST_F(SceneFlow, StartUpSceneLoadsBuildIndexOne) {
  // The fixture's world has already booted, and startupExtra must be in place before Boot, so this
  // test needs a world of its own. SplashScreen is the only scene added after the start-up one,
  // which gives it index 1.
  GameWorld fresh;
  fresh.scenes.Add("SplashScreen", [](engine::Runtime&, engine::Scene&) {});
  fresh.startupExtra = [](engine::Runtime& runtime, engine::Scene& scene) {
    runtime.CreateObject("SceneLoad", &scene).AddComponent<SceneLoad>();
  };
  fresh.Boot();
  fresh.Frames(1);
  EXPECT_EQ(fresh.runtime.ActiveScene().Name(), "SplashScreen");
  EXPECT_TRUE(GameManager::instance) << "the persistent objects came along";
  EXPECT_TRUE(SaveLoad::instance);
}

TEST_F(SceneFlow, SplashWaitsItsTimeInGameTimeThenLoadsTheMainMenu) {
  Enter("SplashScreen");
  world.Frames(100);  // 1.7 s
  EXPECT_EQ(Scene(), "SplashScreen");
  world.Manager().StopTheTime();
  world.Frames(300);
  EXPECT_EQ(Scene(), "SplashScreen") << "the splash delay waits while time is stopped";
  world.Manager().StartTheTime();
  // Together with the first 100 frames this makes 125, about 2.08 s of game time, past the 2 s
  // delay; the 300 stopped frames count for nothing.
  world.Frames(25);
  EXPECT_EQ(Scene(), "MainMenu");
}

TEST_F(SceneFlow, OutsideTheSplashScreenTheFirstFrameDoesNothing) {
  // So short a delay would run out well within the 60 frames below, had the scene started one.
  splashTime = 0.1f;
  Enter("Level1");
  world.Frames(60);
  EXPECT_EQ(Scene(), "Level1");
  EXPECT_FALSE(Buttons().IsInvoking("LoadMainMenu"));
}

TEST_F(SceneFlow, LoadNextLevelGoesToTheNextLevelOrTheEnd) {
  struct Case {
    int levelID;
    const char* scene;
    int levelAfter;
  };
  // Three levels: 0 → Level2, 1 → Level3, 2 (the last) and beyond → TheEnd with levelID unchanged.
  for (const Case& c : {Case{0, "Level2", 1}, Case{1, "Level3", 2}, Case{2, "TheEnd", 2}, Case{7, "TheEnd", 7}}) {
    Enter("Level1");
    world.Manager().levelID = c.levelID;
    // The index is held to the last level: 0 locks entry 1, while 7 gives min(8, 2) = 2 and stays
    // inside the three entries.
    world.levels->levels[std::min(c.levelID + 1, 2)].unlock = false;  // the flag is not consulted
    Buttons().LoadNextLevel();
    // The id changes inside the call, while the old scene is still running.
    EXPECT_EQ(world.Manager().levelID, c.levelAfter) << "from " << c.levelID;
    world.Frames(1);
    EXPECT_EQ(Scene(), "Level1") << "a background load keeps the current scene running for a while";
    world.Frames(3);
    EXPECT_EQ(Scene(), c.scene) << "from " << c.levelID;
  }
}

TEST_F(SceneFlow, RestartReloadsTheActiveSceneWithTheLevelFlagsCleared) {
  Enter("Level2");
  world.Manager().levelID = 1;
  world.Manager().isDead = true;
  world.Manager().levelComplete = true;
  world.Manager().isPause = false;
  // Kept only to compare addresses; after the reload it must not be dereferenced.
  engine::SceneObject* before = world.runtime.Find("Buttons");
  Buttons().Restart();
  EXPECT_FALSE(world.Manager().isDead);
  EXPECT_FALSE(world.Manager().levelComplete);
  // As with LoadNextLevel, the change takes several frames, so a single frame would not be enough
  // here.
  world.Frames(4);
  EXPECT_EQ(Scene(), "Level2");
  EXPECT_NE(world.runtime.Find("Buttons"), before) << "a fresh copy of the scene";
  EXPECT_EQ(world.Manager().levelID, 1);
  EXPECT_FALSE(world.Manager().isPause) << "Restart leaves the logic pause alone";
}

TEST_F(SceneFlow, LoadCustomLevelAndLoadMainMenuChangeSceneAtTheNextFrame) {
  Enter("Level1");
  Buttons().LoadCustomLevel("Level3");
  EXPECT_EQ(Scene(), "Level1");
  world.Frames(1);
  EXPECT_EQ(Scene(), "Level3");
  Buttons().LoadMainMenu();
  world.Frames(1);
  EXPECT_EQ(Scene(), "MainMenu");
  // An unknown name leaves the current scene running and is reported in the log.
  Buttons().LoadCustomLevel("NoSuchScene");
  world.Frames(1);
  EXPECT_EQ(Scene(), "MainMenu");
  EXPECT_TRUE(world.capture.Contains("NoSuchScene"));
}

TEST_F(SceneFlow, ShowHidePanelTogglesAgainstVisibilityInTheScene) {
  Enter("MainMenu");
  auto& parent = world.runtime.CreateObject("Parent");
  auto& panel = world.runtime.CreateObject("Panel");
  panel.SetParent(&parent);
  Buttons().ShowHidePanel(&panel);
  EXPECT_FALSE(panel.ActiveSelf());
  Buttons().ShowHidePanel(&panel);
  EXPECT_TRUE(panel.ActiveSelf());

  // With the parent off the panel cannot be visible, whatever its own switch says. Each press sets
  // the switch to the opposite of that visibility, so it comes out on both times and the button
  // cannot turn it off until the parent is shown.
  parent.SetActive(false);
  panel.SetActive(false);
  Buttons().ShowHidePanel(&panel);
  EXPECT_TRUE(panel.ActiveSelf()) << "it was not visible, so it is switched on";
  EXPECT_FALSE(panel.ActiveInHierarchy()) << "and stays hidden with its parent";
  Buttons().ShowHidePanel(&panel);
  EXPECT_TRUE(panel.ActiveSelf()) << "still not visible: switched on again";
}

TEST_F(SceneFlow, PauseStopsScaledTimeOnlyAndButtonsSetTheirFlags) {
  Enter("Level1");
  world.Manager().isPause = true;
  Buttons().MissionBriefStart();
  EXPECT_FALSE(world.Manager().isPause);
  // Two separate pauses: this one sets the time scale to 0 and leaves isPause as it was, while
  // MissionBriefStart above clears isPause only.
  Buttons().PausingGame();
  EXPECT_EQ(world.runtime.GetTime().timeScale, 0.0f);
  EXPECT_FALSE(world.Manager().isPause);
  Buttons().PauseButton();
  EXPECT_EQ(world.runtime.GetTime().timeScale, 0.0f) << "the pause-screen banner request changes no time";
  Buttons().ResumingGame();
  EXPECT_EQ(world.runtime.GetTime().timeScale, 1.0f);
  Buttons().PolicyAccept();
  EXPECT_TRUE(world.Manager().policyAccepted);
}

TEST_F(SceneFlow, ButtonsReachTheirOperationsByName) {
  Enter("Level1");
  engine::SceneObject& buttons = *world.runtime.Find("Buttons");
  // The load waits for the next frame, so `buttons` is still alive for the two ButtonAd messages,
  // one with an argument and one without.
  EXPECT_TRUE(buttons.SendMessage("LoadCustomLevel", std::string("Level2")));
  EXPECT_TRUE(buttons.SendMessage("ButtonAd", 1.5f));
  EXPECT_TRUE(buttons.SendMessage("ButtonAd"));
  world.Frames(1);
  EXPECT_EQ(Scene(), "Level2");
  EXPECT_EQ(world.capture.CountLevel(engine::LogLevel::Error), 0);
}

TEST_F(SceneFlow, ExitQuitsAtTheEndOfTheFrameAndSaves) {
  Enter("MainMenu");
  Buttons().Exit();
  EXPECT_FALSE(world.runtime.HasQuit());
  world.Frames(1);
  EXPECT_TRUE(world.runtime.HasQuit());
  // Quitting writes the save exactly once.
  EXPECT_EQ(world.capture.Count("Saved"), 1);
}

TEST_F(SceneFlow, OpenLinkOpensOnlyWebAndMailAddresses) {
  Enter("MainMenu");
  const std::vector<std::pair<std::string, bool>> cases = {
      {"https://example.com/privacy", true},
      {"http://example.com", true},
      {"mailto:support@example.com", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"--help", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n; rm -rf ~", false},
      {"", false},
  };
  for (const auto& [url, opens] : cases) {
    world.platform.openedUrls.clear();
    // The log keeps growing over the cases, so the errors are counted as a difference, whereas the
    // list of opened addresses is emptied each time. A refused address must open nothing and log
    // exactly one error.
    int errorsBefore = world.capture.CountLevel(engine::LogLevel::Error);
    Buttons().OpenLink(url);
    EXPECT_EQ(world.platform.openedUrls.size(), opens ? 1u : 0u) << url;
    EXPECT_EQ(world.capture.CountLevel(engine::LogLevel::Error) - errorsBefore, opens ? 0 : 1) << url;
  }
  EXPECT_TRUE(world.capture.Contains("OpenLink refused"));
}

TEST_F(SceneFlow, PlayAudioStartsTheSource) {
  Enter("MainMenu");
  auto& audio = world.runtime.CreateObject("Click").AddComponent<engine::AudioSource>();
  Buttons().PlayAudio(&audio);
  EXPECT_TRUE(audio.IsPlaying());
  EXPECT_EQ(audio.PlayCount(), 1);
}

TEST_F(SceneFlow, PluginManagerPersistsFromCreationAndPersistAcrossScenesFromItsFirstFrame) {
  Enter("MainMenu");
  auto& plugins = world.runtime.CreateObject("Plugins");
  plugins.AddComponent<PluginManager>();
  // Parented after the move, the child still has to come along with its root.
  world.runtime.CreateObject("PluginChild").SetParent(&plugins);
  EXPECT_EQ(&plugins.GetScene(), &world.runtime.PersistentScene()) << "at once, when created";
  auto& keeper = world.runtime.CreateObject("Keeper");
  keeper.AddComponent<PersistAcrossScenes>();
  EXPECT_EQ(&keeper.GetScene(), &world.runtime.ActiveScene()) << "not before its first frame";
  // A second object with the same component shows that neither one removes the other.
  auto& second = world.runtime.CreateObject("Keeper2");
  second.AddComponent<PersistAcrossScenes>();

  // The keepers get their first frame only inside Enter, so their survival also shows that it runs
  // before the old scene is dropped.
  Enter("Level1");
  EXPECT_NE(world.runtime.Find("Plugins"), nullptr);
  EXPECT_NE(world.runtime.Find("PluginChild"), nullptr);
  EXPECT_NE(world.runtime.Find("Keeper"), nullptr);
  EXPECT_NE(world.runtime.Find("Keeper2"), nullptr) << "no duplicate check";
}

}  // namespace
}  // namespace game
