// The fly-in camera, the mission brief and the level-complete screen.

#include <gtest/gtest.h>

#include "engine/core/camera.h"
#include "game/flow/cinematic_camera.h"
#include "game/flow/level_complete_screen.h"
#include "game/flow/mission_brief.h"
#include "game/services/firebase_object.h"
#include "game/support/game_world.h"

namespace game {
namespace {

using testing::GameWorld;

// Loads a small level and checks how its fly-in, brief and complete screen switch other objects on
// and off and update the level data. SetUp only registers the scene builder and boots; Enter then
// loads the scene, and the builder reads start and speed at that moment, so a test must change
// them before Enter. The level data in world.levels outlives each load, while the scene's objects
// are built anew.
class IntroOutro : public ::testing::Test {
 protected:
  void SetUp() override {
    world.startupExtra = [](engine::Runtime& runtime, engine::Scene& scene) {
      runtime.CreateObject("FirebaseObject", &scene).AddComponent<FirebaseObject>();
    };
    world.scenes.Add("Level1", [this](engine::Runtime& runtime, engine::Scene& scene) {
      auto& player = runtime.CreateObject("Knight", &scene);
      player.tag = "Player";
      player.localPosition = {0.0f, 0.0f, 10.0f};
      auto& camera = runtime.CreateObject("Main Camera", &scene);
      camera.tag = "MainCamera";
      camera.AddComponent<engine::Camera>();
      runtime.CreateObject("Brief", &scene).tag = "MissionBriefScreen";
      runtime.CreateObject("Controls", &scene).tag = "GameController";
      auto& flyIn = runtime.CreateObject("FlyIn", &scene);
      flyIn.localPosition = start;
      auto& cinematic = flyIn.AddComponent<CinematicCamera>();
      cinematic.cinematicSpeed = speed;
      cinematic.offset = {0.0f, 2.0f, -3.0f};
      auto& label = runtime.CreateObject("BriefText", &scene);
      label.AddComponent<MissionBrief>().missionBrief = &label.AddComponent<engine::ui::Text>();
      auto& screen = runtime.CreateObject("LevelCompleteScreen", &scene);
      screen.AddComponent<LevelCompleteScreen>().levelData = world.levels;
      screen.SetActive(false);
    });
    world.Boot();
    world.Frames(1);
  }

  void Enter(int levelID = 0) {
    // The ID is set before the load so that the new scene's components find it. Two frames have
    // already run when this returns.
    world.Manager().levelID = levelID;
    world.runtime.LoadScene("Level1");
    world.Frames(2);
  }
  // Finds switched-off objects too, which the hiding checks rely on. The first match wins, and a
  // missing name throws and fails the test.
  engine::SceneObject& Named(const std::string& name) {
    for (const auto& object : world.runtime.ActiveScene().Objects())
      if (object->name == name) return *object;
    throw std::runtime_error("no " + name);
  }

  glm::vec3 start{0.0f, 40.0f, -60.0f};
  float speed = 1.0f;
  GameWorld world;
};

TEST_F(IntroOutro, TheFlyInHidesTheCamerasBriefAndControlsThenRevealsTheBriefNearTheCharacter) {
  Enter();
  EXPECT_FALSE(Named("Main Camera").ActiveSelf());
  EXPECT_FALSE(Named("Brief").ActiveSelf());
  EXPECT_FALSE(Named("Controls").ActiveSelf());
  const glm::vec3 end = glm::vec3(0.0f, 2.0f, 7.0f);
  float lastDistance = glm::distance(Named("FlyIn").Position(), end);
  int frames = 0;
  // The limit of 1200 frames ends the loop if the fly-in never lands; the assert after it then
  // reports the failure.
  while (Named("FlyIn").ActiveSelf() && frames < 1200) {
    world.Frames(1);
    ++frames;
    if (!Named("FlyIn").ActiveSelf()) break;
    const float distance = glm::distance(Named("FlyIn").Position(), end);
    EXPECT_LE(distance, lastDistance);  // frames without a physics step stand still
    // Looking at the character all the way.
    const glm::vec3 toPlayer = glm::normalize(glm::vec3(0, 0, 10) - Named("FlyIn").Position());
    EXPECT_GT(glm::dot(Named("FlyIn").Forward(), toPlayer), 0.999f);
    lastDistance = distance;
  }
  ASSERT_FALSE(Named("FlyIn").ActiveSelf());
  // Landing means coming within 10 units of the end point, not reaching it; the flight starts
  // about 77 units away.
  EXPECT_LE(glm::distance(Named("FlyIn").Position(), end), 10.0f);
  EXPECT_TRUE(Named("Brief").ActiveSelf());
  EXPECT_TRUE(Named("Main Camera").ActiveSelf());
  EXPECT_FALSE(Named("Controls").ActiveSelf());  // an authored action shows them when play begins
}

TEST_F(IntroOutro, AFlyInAtSpeedZeroNeverMoves) {
  speed = 0.0f;
  Enter();
  world.Frames(120);
  EXPECT_EQ(Named("FlyIn").Position(), start);
  EXPECT_TRUE(Named("FlyIn").ActiveSelf());
}

TEST_F(IntroOutro, AFastFlyInArrivesInOneStep) {
  speed = 50.0f;  // × 0.02 s ≥ 1
  Enter();
  // No further frames run here, so the whole flight must fit into the two frames inside Enter.
  EXPECT_FALSE(Named("FlyIn").ActiveSelf());
  EXPECT_TRUE(Named("Brief").ActiveSelf());
}

TEST_F(IntroOutro, TheBriefShowsTheLevelsMission) {
  world.levels->levels[1].messageOnStart = "Hold the bridge.";
  Enter(1);
  EXPECT_EQ(Named("BriefText").GetComponent<engine::ui::Text>()->text, "Hold the bridge.");
}

TEST_F(IntroOutro, TheCompleteScreenUnlocksTheNextLevelAndMarksThisOneExceptOnTheLast) {
  Enter(0);
  // The fly-in has hidden the controls, so they are switched on by hand; otherwise the check below
  // would pass without the screen hiding them.
  Named("Controls").SetActive(true);
  Named("LevelCompleteScreen").SetActive(true);
  EXPECT_TRUE(world.levels->levels[1].unlock);
  EXPECT_TRUE(world.levels->levels[0].complete);
  EXPECT_FALSE(Named("Controls").ActiveSelf());

  Enter(2);
  Named("LevelCompleteScreen").SetActive(true);
  EXPECT_FALSE(world.levels->levels[2].complete);
  // On the last level, showing the screen leaves the level unmarked, and this explicit call is
  // what sets complete.
  Named("LevelCompleteScreen").GetComponent<LevelCompleteScreen>()->CompleteThisLevel();
  EXPECT_TRUE(world.levels->levels[2].complete);
}

}  // namespace
}  // namespace game
