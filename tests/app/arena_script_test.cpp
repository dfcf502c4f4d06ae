// `arena --headless --script`: the game's automation interface, run as QA runs it.

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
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
using testing::Not;

using ArenaScript = arena_test::ScriptedArena;

TEST_F(ArenaScript, AMalformedScriptExitsTwoBeforeTheGameStarts) {
  auto result = Play("frames 1\n\n# fine so far\nfly away\n");
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_THAT(result.err, HasSubstr(":4: unknown command 'fly'"));
  EXPECT_THAT(result.out, Not(HasSubstr("[arena] scene")));
  // Leaving the game writes the save, so its absence shows that the run stopped before there was a
  // game to leave.
  EXPECT_FALSE(fs::exists(dir / "data" / "SaveData.dat"));

  auto missing = arena_test::RunCommand(
      {ARENA_EXE, "--headless", "--data-dir", (dir / "data").string(), "--script", (dir / "nope.txt").string()}, dir);
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_THAT(missing.err, HasSubstr("no such script file"));

  // What is there but is no file is named for what it is.
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  // An ordinary open of a FIFO for reading blocks until a writer appears, and this one has none.
  // The kind of the path has to be checked before it is opened, or the run would hang here instead
  // of exiting.
  const std::pair<fs::path, const char*> others[] = {{dir / "pipe", ": is a FIFO (named pipe), not a script file"},
                                                     {dir, ": is a folder, not a script file"}};
  for (const auto& [path, message] : others) {
    auto refused = arena_test::RunCommand(
        {ARENA_EXE, "--headless", "--data-dir", (dir / "data").string(), "--script", path.string()}, dir);
    EXPECT_EQ(refused.exitCode, 2);
    // The whole of stderr is compared, not a part of it, so the refusal must be the single line
    // printed there.
    EXPECT_EQ(refused.err, "arena: " + path.string() + message + "\n");
  }
}

// The script has no `quit`. Running out of lines ends the game by the same path, so the 1234 set
// in memory must come back from the save file.
TEST_F(ArenaScript, TheLastLineQuitsAsTheApplicationQuitsAndSaves) {
  auto result = Play("until-scene MainMenu\nset GameManager GameManager coinCount 1234\n");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_THAT(result.out, HasSubstr("Saved"));
  EXPECT_EQ(SaveShown()["coinCount"], 1234);
}

// A wait that runs out while playing exits with 1, where a script refused at the start exits with
// 2. The game still leaves in order, so the save is made even though the run failed.
TEST_F(ArenaScript, UntilSceneThatNeverComesFailsTheRunWithExitOne) {
  auto result = Play("until-scene TheEnd 1\nframes 10\n");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_THAT(result.err, HasSubstr("script-0.txt:1: until-scene TheEnd: still in"));
  EXPECT_THAT(result.out, HasSubstr("Saved"));
}

// Naming an unknown object or giving a value of the wrong type is reported on stderr and the
// script carries on, which is why the exit code is still 0.
TEST_F(ArenaScript, InspectAndListReadTheLiveGame) {
  auto result = Play(
      "until-scene MainMenu\nlist GameManager\ninspect GameManager\ninspect-asset data/levels.json\n"
      "inspect Nobody\nset GameManager GameManager coinCount \"lots\"\n");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_THAT(result.out, HasSubstr("[list] GameManager GameManager\n"));
  // `inspect` with an object's name alone prints its components one by one, each under the
  // object's name and its own. One command therefore yields both the Transform and the GameManager
  // entry read here.
  nlohmann::json transform = Inspected(result.out, "GameManager Transform");
  EXPECT_EQ(transform["activeInHierarchy"], true);
  nlohmann::json manager = Inspected(result.out, "GameManager GameManager");
  EXPECT_EQ(manager["levelsData"], "data/levels.json");
  // The inspection comes before the refused `set`, so this 0 is the count the run began with.
  EXPECT_EQ(manager["coinCount"], 0);
  nlohmann::json levels = Inspected(result.out, "data/levels.json");
  ASSERT_TRUE(levels["levels"].is_array());
  EXPECT_EQ(levels["levels"][0]["unlock"], true);
  EXPECT_THAT(result.err, HasSubstr("inspect Nobody: no object with this name"));
  EXPECT_THAT(result.err, HasSubstr("set GameManager GameManager coinCount: expected an integer"));
}

// `set` takes what content may hold: a number outside its field's range is refused naming the
// script's line, the live field stays as it was, and the game plays on to its final save.
TEST_F(ArenaScript, SetRefusesANumberOutsideItsFieldsRangeAndTheGameGoesOn) {
  // `line` goes into the script as it stands. `error` is what follows the line number in the
  // message, where object names appear without their quotes.
  struct Case {
    const char* line;
    const char* error;
  };
  // clang-format off
  const Case cases[] = {
      {"set Knight PlayerController normalSpeed 1e30",
       "set Knight PlayerController normalSpeed: PlayerController.normalSpeed 1e+30 is outside 0..50"},
      {"set Knight PlayerController gravity 1e30",
       "set Knight PlayerController gravity: PlayerController.gravity 1e+30 is outside -100..0"},
      {"set \"Navigation Surface\" NavMeshSurface cellSize 1e6",
       "set Navigation Surface NavMeshSurface cellSize: NavMeshSurface.cellSize 1e+06 is outside 0.05..5"},
      {"set \"Level 1 Gate Guard West\" NavMeshAgent radius 1e6",
       "set Level 1 Gate Guard West NavMeshAgent radius: NavMeshAgent.radius 1e+06 is outside 0.01..10"},
      {"set GameManager GameManager coinCount -5",
       "set GameManager GameManager coinCount: GameManager.coinCount -5 is outside 0..2147483647"},
  };
  // clang-format on
  std::string script = std::string(arena_test::kToLevelOne) + "frames 2\n";
  const int first = static_cast<int>(std::count(script.begin(), script.end(), '\n')) + 1;
  for (const Case& c : cases) script += std::string(c.line) + "\n";
  // The bake comes after the refused sets, so it works with whatever cell size the surface really
  // holds, and the frames after it show the game still running.
  script += "send \"Navigation Surface\" Bake\nframes 30\ninspect \"Navigation Surface\"\n";
  auto result = Play(script);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].line);
    EXPECT_THAT(result.err, HasSubstr(":" + std::to_string(first + static_cast<int>(i)) + ": " + cases[i].error));
  }
  // 0.25 has an exact binary form, so plain equality is enough. Had the refused 1e6 reached the
  // field, it would show here.
  EXPECT_EQ(Inspected(result.out, "Navigation Surface NavMeshSurface")["cellSize"], 0.25);
  EXPECT_EQ(Inspected(result.out, "Navigation Surface NavMeshSurface")["baked"], true);
  EXPECT_THAT(result.out, HasSubstr("Saved"));
}

}  // namespace
