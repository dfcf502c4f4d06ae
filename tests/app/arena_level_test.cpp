// A level played through scripts on the game's own content: the brief, walking, sprinting and the dash,
// walls and the ramp, the camera rig, the HUD, the character's death and the level's completion.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/scripted_arena.h"

namespace {

using testing::HasSubstr;

class ArenaLevel : public arena_test::ScriptedArena {
 protected:
  /// From a fresh start to level `level`'s brief dismissed (levels above 1 chosen by setting the game
  /// manager's level and loading the next one, as the level-complete screen's button does).
  static std::string EnterLevel(int level = 1) {
    std::string script = "until-scene MainMenu 10\nframes 1\n";
    if (level == 1) {
      script += "click \"Play Button\"\nframes 1\nclick \"Level 1 Button\"\n";
    } else {
      script +=
          "set GameManager GameManager levelID " + std::to_string(level - 2) + "\nsend SceneManagement LoadNextLevel\n";
    }
    return script +
           "until-scene Arena 5\ninspect GameManager GameManager\nwait 6\n"
           "click \"Mission Start Button\"\nframes 1\ninspect GameManager GameManager\n";
  }
  static glm::vec3 PositionOf(const nlohmann::json& transform) {
    const auto& p = transform["position"];
    return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
  }
};

TEST_F(ArenaLevel, TheBriefPausesTheLevelThenTheCharacterWalksSprintsAndDashes) {
  auto result = Play(EnterLevel() + R"(inspect Knight
axis Vertical 1
wait 2
inspect Knight
button Sprint down
wait 1
inspect Knight
button Sprint up
axis Vertical 0
wait 1
key Space tap
frames 1
inspect Knight
quit
)");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const auto managers = AllInspected(result.out, "GameManager GameManager");
  ASSERT_EQ(managers.size(), 2u);
  EXPECT_EQ(managers[0]["isPause"], true) << "paused while the brief is up";
  EXPECT_EQ(managers[1]["isPause"], false);

  const auto poses = AllInspected(result.out, "Knight Transform");
  const auto players = AllInspected(result.out, "Knight PlayerController");
  const auto animators = AllInspected(result.out, "Knight Animator");
  // The character at the start, after the walk, after the sprint and after the dash.
  ASSERT_EQ(poses.size(), 4u);
  ASSERT_EQ(players.size(), 4u);
  ASSERT_EQ(animators.size(), 4u);
  // The camera looks along +z at the start: two seconds of "Vertical" walk 2 × speed along it.
  const float walk = players[0]["normalSpeed"].get<float>();
  const glm::vec3 walked = PositionOf(poses[1]) - PositionOf(poses[0]);
  EXPECT_NEAR(walked.z, 2.0f * walk, 0.1f);
  EXPECT_NEAR(walked.x, 0.0f, 0.01f);
  EXPECT_NEAR(animators[1]["parameters"]["Speed"].get<float>(), 1.0f, 0.02f);
  EXPECT_EQ(players[0]["health"], 100.0);
  EXPECT_EQ(players[0]["maxHealth"], 100.0);

  // A second of sprint: the first frame still walks, the rest run.
  const float run = players[2]["runSpeed"].get<float>();
  EXPECT_EQ(players[2]["speed"], run);
  const float sprinted = PositionOf(poses[2]).z - PositionOf(poses[1]).z;
  EXPECT_NEAR(sprinted, run - (run - walk) / 60.0f, 0.05f);
  EXPECT_EQ(CountLines(result.out, "Sprint now"), 60);
  EXPECT_GT(animators[2]["parameters"]["Speed"].get<float>(), 1.5f);

  // The dash: 50 × the frame time along the facing, once.
  EXPECT_EQ(CountLines(result.out, "Zodo SHould Dash"), 1);
  EXPECT_NEAR(PositionOf(poses[3]).z - PositionOf(poses[2]).z, 50.0f / 60.0f, 0.01f);
}

TEST_F(ArenaLevel, StartHealthTheLevelLabelAndTheCoinLabelFollowTheGame) {
  for (int level : {1, 3}) {
    auto result = Play(EnterLevel(level) +
                       "set GameManager GameManager coinCount 1234\nframes 2\n"
                       "inspect Knight PlayerController\ninspect LevelNumber Text\n"
                       "inspect CoinCountTxt Text\ninspect HealthSlider Slider\nquit\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const nlohmann::json player = Inspected(result.out, "Knight PlayerController");
    const double health = 100 + 15 * (level - 1);
    EXPECT_EQ(player["health"], health) << "level " << level;
    EXPECT_EQ(player["maxHealth"], health);
    EXPECT_EQ(Inspected(result.out, "LevelNumber Text")["text"], "Level " + std::to_string(level));
    EXPECT_EQ(Inspected(result.out, "CoinCountTxt Text")["text"], "1234");
    EXPECT_EQ(Inspected(result.out, "HealthSlider Slider")["maxValue"], health);
  }
}

TEST_F(ArenaLevel, WallsStopTheCharacterTheRampCarriesItAndTheCameraFollowsAndPullsIn) {
  // Level 1's ramp rises along +z at x = 10 from z = -9 to the platform (top 1.5 m) at z = -3; the
  // arena's inner walls stand at ±20.
  auto result = Play(EnterLevel() + R"(axis Horizontal 1
wait 2.5
axis Horizontal 0
axis Vertical 1
wait 3
inspect Knight
axis Vertical 0
axis Horizontal -1
wait 9
inspect Knight
axis Horizontal 0
axis Vertical -1
wait 5
axis Vertical 0
frames 30
inspect Knight
inspect "Camera Rig"
inspect "Main Camera"
touchpad Touchpad0 0 1
wait 2
inspect "Camera Rig" CameraController
touchpad Touchpad0 0 -1
wait 4
inspect "Camera Rig" CameraController
quit
)");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const auto poses = AllInspected(result.out, "Knight Transform");
  ASSERT_EQ(poses.size(), 3u);
  const glm::vec3 onPlatform = PositionOf(poses[0]), atWestWall = PositionOf(poses[1]),
                  atSouthWall = PositionOf(poses[2]);
  EXPECT_GT(onPlatform.y, 1.4f) << "walked up the ramp onto the platform";
  EXPECT_GT(atWestWall.x, -20.0f + 0.4f - 0.01f) << "not through the west wall";
  EXPECT_LT(atWestWall.x, -19.0f);
  EXPECT_NEAR(atWestWall.y, 0.0f, 0.1f) << "on the floor";
  EXPECT_GT(atSouthWall.z, -20.0f + 0.4f - 0.01f);

  // The rig sits on the follow point; the wall behind the character pulls the camera in to its minimum.
  const glm::vec3 rig = PositionOf(Inspected(result.out, "Camera Rig Transform"));
  EXPECT_NEAR(rig.x, atSouthWall.x, 0.01f);
  EXPECT_NEAR(rig.z, atSouthWall.z, 0.01f);
  const nlohmann::json dolly = Inspected(result.out, "Main Camera CameraCollision");
  EXPECT_EQ(dolly["distance"], dolly["minDistance"]);
  EXPECT_NEAR(glm::distance(PositionOf(Inspected(result.out, "Main Camera Transform")), rig),
              dolly["minDistance"].get<float>(), 0.01f);

  // Followed by the two turns: up, then down, as far as the clamp goes.
  const auto turns = AllInspected(result.out, "Camera Rig CameraController");
  ASSERT_EQ(turns.size(), 3u);
  EXPECT_EQ(turns[1]["rotX"], -80.0);
  EXPECT_EQ(turns[2]["rotX"], 80.0);
}

TEST_F(ArenaLevel, DeathShowsTheGameOverScreenTwoSecondsLaterAndRestartClearsTheFlags) {
  auto result = Play(EnterLevel() + R"(send Knight GotDamage 1000
frames 1
inspect GameManager GameManager
wait 1.9
inspect "Game Over Screen"
wait 0.2
inspect "Game Over Screen"
click "Game Over Restart Button"
wait 1
inspect GameManager GameManager
inspect Knight PlayerController
quit
)");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(CountLines(result.out, "Game Over"), 1);
  const auto managers = AllInspected(result.out, "GameManager GameManager");
  ASSERT_EQ(managers.size(), 4u);
  EXPECT_EQ(managers[2]["isDead"], true);
  EXPECT_EQ(managers[3]["isDead"], false) << "the restarted level clears the flag";
  EXPECT_EQ(managers[3]["isPause"], true) << "and waits for its brief again";
  const auto screens = AllInspected(result.out, "Game Over Screen Transform");
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(screens[0]["activeSelf"], false);
  EXPECT_EQ(screens[1]["activeSelf"], true);
  EXPECT_EQ(Inspected(result.out, "Knight PlayerController")["health"], 100.0);
}

TEST_F(ArenaLevel, EveryEnemyOfTheLevelReachesAndStrikesACharacterStandingStill) {
  struct Case {
    int level;
    std::vector<std::string> enemies;
  };
  // The first level's two grunts, and the last level's captain and four brutes: all of them converge
  // on the character standing at the spawn point.
  const Case cases[] = {
      {1, {"Level 1 Gate Guard West", "Level 1 Gate Guard East"}},
      {5,
       {"Level 5 Captain", "Level 5 Royal Guard 1", "Level 5 Royal Guard 2", "Level 5 Royal Guard 3",
        "Level 5 Royal Guard 4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level);
    std::string script = EnterLevel(c.level) + "list StateController\ninspect Knight PlayerController\n";
    for (const std::string& enemy : c.enemies) script += "set \"" + enemy + "\" StateController lookDistance 100\n";
    script += "wait 20\ninspect Knight PlayerController\n";
    for (const std::string& enemy : c.enemies) script += "inspect \"" + enemy + "\" StateController\n";
    auto result = Play(script + "quit\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The table names every enemy the level has.
    std::vector<std::string> listed;
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("[list] ", 0) == 0) listed.push_back(line);
    ASSERT_EQ(listed.size(), c.enemies.size());
    for (const std::string& enemy : c.enemies)
      EXPECT_EQ(std::count_if(listed.begin(), listed.end(),
                              [&](const std::string& line) { return line.rfind("[list] " + enemy + " ", 0) == 0; }),
                1)
          << enemy;

    EXPECT_GE(CountLines(result.out, "Player in range of enemy chase now"), 1);
    EXPECT_GE(CountLines(result.out, "Attack Succeeded"), static_cast<int>(c.enemies.size()));
    const auto players = AllInspected(result.out, "Knight PlayerController");
    ASSERT_EQ(players.size(), 2u);
    EXPECT_LT(players[1]["health"].get<double>(), players[0]["health"].get<double>());
    // Each one stands within its reach, striking.
    for (const std::string& enemy : c.enemies)
      EXPECT_EQ(Inspected(result.out, enemy + " StateController")["currentState"], "data/ai/states/attack.json")
          << enemy;
  }
}

TEST_F(ArenaLevel, TheLastEnemyCompletesTheLevelUnlocksTheNextAndTheNextFocusLossSavesIt) {
  auto result = Play(EnterLevel() + R"(send "Level 1 Gate Guard West" GotDamage 1000
send "Level 1 Gate Guard East" GotDamage 1000
frames 1
inspect GameManager GameManager
wait 1.9
inspect "Level Complete Screen"
wait 0.2
inspect "Level Complete Screen"
inspect-asset data/levels.json
focus lost
frames 1
focus gained
frames 1
quit
)");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(Inspected(result.out, "GameManager GameManager")["levelComplete"], true);
  const auto screens = AllInspected(result.out, "Level Complete Screen Transform");
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(screens[0]["activeSelf"], false);
  EXPECT_EQ(screens[1]["activeSelf"], true);
  const nlohmann::json levels = Inspected(result.out, "data/levels.json");
  EXPECT_EQ(levels["levels"][0]["complete"], true);
  EXPECT_EQ(levels["levels"][1]["unlock"], true);
  EXPECT_EQ(CountLines(result.out, "Saved"), 2) << "on the focus loss, and on quitting";
  const nlohmann::json save = SaveShown();
  EXPECT_EQ(save["completeBool"][0], true);
  EXPECT_EQ(save["saveStateBool"][1], true);
}

}  // namespace

namespace {

TEST_F(ArenaLevel, EscapeFromAScriptPausesTheLevelAndASecondPressResumesIt) {
  // The bindings' pause key, as the window's Escape: it clicks "Pause Button", then "Resume Button". A
  // tap runs the frame it holds the key for, so the walk after the second lasts 1 + 29 frames.
  auto result = Play(EnterLevel() + R"(key Escape tap
inspect "Pause Screen"
inspect GameManager GameManager
axis Vertical 1
frames 30
inspect Knight
key Escape tap
frames 29
inspect Knight
inspect "Pause Screen"
quit
)");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_THAT(result.out, testing::Not(HasSubstr("[script] click"))) << "both presses found their target";
  const auto screens = AllInspected(result.out, "Pause Screen Transform");
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(screens[0]["activeSelf"], true) << "paused";
  EXPECT_EQ(screens[1]["activeSelf"], false) << "resumed";
  const auto managers = AllInspected(result.out, "GameManager GameManager");
  ASSERT_EQ(managers.size(), 3u);
  EXPECT_EQ(managers[2]["isPause"], false) << "the pause stops time; the brief's logic pause stays off";
  const auto poses = AllInspected(result.out, "Knight Transform");
  ASSERT_EQ(poses.size(), 2u);
  EXPECT_EQ(poses[0]["position"][2], -14.0) << "paused: time stands still";
  EXPECT_NEAR(poses[1]["position"][2].get<double>(), -14.0 + 2.0, 0.05) << "half a second of walking";
}

TEST_F(ArenaLevel, PauseHoldsTheCharacterResumeLetsItGoAndNextLevelLoadsLevelTwo) {
  auto result = Play(EnterLevel() + R"(click "Pause Button"
frames 1
inspect "Pause Screen"
axis Vertical 1
frames 30
inspect Knight
click "Resume Button"
frames 30
inspect Knight
inspect "Pause Screen"
send "Level 1 Gate Guard West" GotDamage 1000
send "Level 1 Gate Guard East" GotDamage 1000
wait 2.2
click "Next Level Button"
wait 1
inspect GameManager GameManager
inspect LevelNumber Text
quit
)");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const auto screens = AllInspected(result.out, "Pause Screen Transform");
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(screens[0]["activeSelf"], true);
  EXPECT_EQ(screens[1]["activeSelf"], false);
  const auto poses = AllInspected(result.out, "Knight Transform");
  ASSERT_EQ(poses.size(), 2u);
  EXPECT_EQ(poses[0]["position"][2], -14.0) << "paused: time stands still";
  EXPECT_NEAR(poses[1]["position"][2].get<double>(), -14.0 + 2.0, 0.05) << "half a second of walking";
  EXPECT_EQ(Inspected(result.out, "GameManager GameManager")["levelID"], 1);
  EXPECT_EQ(Inspected(result.out, "LevelNumber Text")["text"], "Level 2");
}

}  // namespace
