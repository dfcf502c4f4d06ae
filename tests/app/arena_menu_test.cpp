// The main menu played through scripts, as QA plays it: policy, shop, level select, reset keys and the
// frame-rate readout, checked through the log, `inspect` and the save file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/command.h"
#include "support/scripted_arena.h"

namespace {

namespace fs = std::filesystem;

using testing::HasSubstr;

using ArenaMenu = arena_test::ScriptedArena;

// The equip button is clicked twice because it has two jobs: the first click buys the shown
// character, the second equips it. The frame run after each click lets the screen catch up before
// the next step. Coins are set to 1000 up front so that the purchase can be paid for.
TEST_F(ArenaMenu, AcceptBuyEquipAndStartLevelOneAreSaved) {
  auto result = Play(R"(until-scene MainMenu
frames 1
click "Policy Accept Button"
set GameManager GameManager coinCount 1000
click "Characters Button"
frames 1
click "Next Character Button"
frames 1
inspect "Character Equip Caption" Text
click "Character Equip Button"
frames 1
click "Character Equip Button"
frames 1
inspect "Character Equip Caption" Text
click "Character Select Back Button"
click "Play Button"
frames 1
click "Level 1 Button"
until-scene Arena 5
inspect GameManager GameManager
quit
)");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // Comparing the whole filtered list checks order and count together: a repeated start or a
  // second "Saved" would make it longer and fail. The single "Saved" comes after the level start,
  // so buying and equipping log no save of their own.
  EXPECT_EQ(LinesAmong(result.out, {"Loaded", "Start level from the level data list", "Level number is 1", "Saved"}),
            (std::vector<std::string>{"Loaded", "Start level from the level data list", "Level number is 1", "Saved"}));
  EXPECT_THAT(result.out, HasSubstr("[arena] scene \"Arena\""));
  nlohmann::json manager = Inspected(result.out, "GameManager GameManager");
  EXPECT_EQ(manager["playerID"], 1);
  // Level IDs count from 0 while the log and the buttons count from 1, so "Level number is 1" goes
  // with ID 0.
  EXPECT_EQ(manager["levelID"], 0);

  nlohmann::json save = SaveShown();
  EXPECT_EQ(save["policyAccepted"], true);
  EXPECT_EQ(save["purchased"], nlohmann::json({true, true, false}));
  EXPECT_EQ(save["selectedPlayer"], 1);
  // The second character costs 750, which leaves 250 of the 1000 coins.
  EXPECT_EQ(save["coinCount"], 1000 - 750);
}

TEST_F(ArenaMenu, ALockedLevelButtonDoesNothingAnUnlockedOneStartsItsLevel) {
  auto result = Play(R"(until-scene MainMenu
frames 1
click "Play Button"
frames 1
click "Level 2 Button"
frames 2
inspect "Level 2 Caption" Text
click "Level 1 Button"
frames 1
inspect GameManager GameManager
frames 3
)");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // A click on a button that is not interactable is only reported in the log; the script carries
  // on and the run still exits with 0.
  EXPECT_THAT(result.out, HasSubstr("[script] click Level 2 Button: not interactable"));
  EXPECT_EQ(Inspected(result.out, "Level 2 Caption Text")["text"], "LEVEL2");
  // One start logs these two lines. Had the locked button also started its level, the start line
  // would appear twice and the count would be at least 3.
  EXPECT_EQ(LinesAmong(result.out, {"Start level from the level data list", "Level number is 1"}).size(), 2u);
  EXPECT_THAT(result.out, HasSubstr("[arena] scene \"Arena\""));
  EXPECT_EQ(Inspected(result.out, "GameManager GameManager")["levelID"], 0);
}

// Coins and gems start at non-zero values, so the zeros checked later can only come from the wipe.
// The levels are inspected between the two keys, so their locks are the work of L alone.
TEST_F(ArenaMenu, HoldingLLocksLevelsAndHoldingRWipesTheSave) {
  auto result = Play(R"(until-scene MainMenu
set GameManager GameManager coinCount 500
set GameManager GameManager gemCount 7
frames 1
key L tap
inspect-asset data/levels.json
key R tap
frames 1
inspect "Coin Count" Text
inspect "Gem Count" Text
quit
)");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(LinesAmong(result.out, {"Levels Reset"}).size(), 4u);  // every level after the first, once
  nlohmann::json levels = Inspected(result.out, "data/levels.json")["levels"];
  ASSERT_EQ(levels.size(), 5u);
  EXPECT_EQ(levels[0]["unlock"], true);
  for (std::size_t i = 1; i < levels.size(); ++i) EXPECT_EQ(levels[i]["unlock"], false) << i;
  EXPECT_EQ(Inspected(result.out, "Coin Count Text")["text"], "0");
  EXPECT_EQ(Inspected(result.out, "Gem Count Text")["text"], "0");
  nlohmann::json save = SaveShown();
  EXPECT_EQ(save["coinCount"], 0);
  EXPECT_EQ(save["gemsCount"], 0);
}

TEST_F(ArenaMenu, HoldingRForManyFramesLeavesAValidSave) {
  // Ninety frames are a second and a half at 60 frames a second, so the key is seen as held over
  // many updates rather than for the single frame of a tap.
  auto result = Play("until-scene MainMenu\nkey R down\nframes 90\nkey R up\nframes 1\n");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // The program's own save check runs as a separate process on the file left behind, after the
  // game has exited.
  auto check = arena_test::RunCommand({ARENA_EXE, "save", "check", (dir / "data" / "SaveData.dat").string()}, dir);
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
}

TEST_F(ArenaMenu, TheFrameRateReadoutSettlesAtTheFrameTimeAndStaysOne) {
  auto result = Play("until-scene MainMenu\nwait 3\ninspect FPSDisplay Text\nlist FPSDisplay\n");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // A scripted frame lasts 1/60 s, and 1000 / 60 rounds to 16.7 ms.
  EXPECT_EQ(Inspected(result.out, "FPSDisplay Text")["text"], "16.7 ms (60 fps)");
  // The list command prints a line per matching object, so a duplicated readout would give 2 here.
  EXPECT_EQ(LinesAmong(result.out, {"[list] FPSDisplay Canvas RectTransform Text FPSDisplay"}).size(), 1u);
}

TEST_F(ArenaMenu, TheMenuShowsCurrenciesVersionAndThePolicyUntilAccepted) {
  auto first = Play(
      "until-scene MainMenu\nframes 2\ninspect \"Policy Window\"\ninspect \"Version Label\" Text\n"
      "click \"Policy Accept Button\"\nframes 1\ninspect \"Policy Window\"\n");
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_THAT(first.out, HasSubstr("[inspect] Policy Window Transform {\"activeInHierarchy\":true"));
  EXPECT_THAT(first.out, HasSubstr("[inspect] Policy Window Transform {\"activeInHierarchy\":false"));
  EXPECT_EQ(Inspected(first.out, "Version Label Text")["text"], std::string("Version ") + ARENA_VERSION);
  // This run shares the first one's folder and never clicks accept, so the hidden window must come
  // from the saved acceptance.
  auto second = Play("until-scene MainMenu\nframes 2\ninspect \"Policy Window\"\n");
  EXPECT_THAT(second.out, HasSubstr("[inspect] Policy Window Transform {\"activeInHierarchy\":false"));
}

}  // namespace
