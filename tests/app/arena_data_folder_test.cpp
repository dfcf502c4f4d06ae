// Two games on one data folder, and a game whose frame never returns: the second game is refused
// before it loads anything, the first saves every time, and a hung frame ended by SIGTERM leaves the
// last save as it was.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "support/command.h"
#include "support/scripted_arena.h"

namespace {

using testing::HasSubstr;
using testing::Not;

class ArenaDataFolder : public arena_test::ScriptedArena {
 protected:
  /// Runs `shell` (sh -c) with $0 the game, $1 the test's data folder and $2 the test's folder.
  arena_test::CommandResult Shell(const std::string& shell) {
    return arena_test::RunCommand({"sh", "-c", shell, ARENA_EXE, (dir / "data").string(), dir.string()}, dir);
  }
  /// The text of `name` in the test's folder.
  std::string Text(const std::string& name) const { return arena_test::ReadText(dir / name); }
};

TEST_F(ArenaDataFolder, ASecondGameOnTheFolderIsRefusedAndTheFirstSavesEveryTime) {
  std::string saves = "until-scene MainMenu\n";
  for (int i = 0; i < 40; ++i) saves += "send SaveLoad Save\nframes 1\n";
  arena_test::WriteText(dir / "first.txt", saves + "list GameManager\nframes 100000000\n");
  // The first game saves in a loop and then runs on (its `list` line says the saves are done); the
  // second comes while it runs, and is told.
  auto result = Shell(R"(
"$0" --headless --data-dir "$1" --script "$2/first.txt" >"$2/first.out" 2>"$2/first.err" & first=$!
while kill -0 $first 2>/dev/null && ! grep -q 'scene "MainMenu"' "$2/first.out"; do sleep 0.02; done
"$0" --headless --data-dir "$1" --frames 600 >"$2/second.out" 2>"$2/second.err"
echo "second $?"
while kill -0 $first 2>/dev/null && ! grep -q '^\[list\] GameManager' "$2/first.out"; do sleep 0.02; done
kill -TERM $first
wait $first
echo "first $?"
)");
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.out, "second 1\nfirst 0\n") << Text("first.err");
  EXPECT_EQ(Text("second.err"),
            "arena: the data directory " + (dir / "data").string() + " is in use by another game\n");
  EXPECT_THAT(Text("second.out"), Not(HasSubstr("[arena] scene"))) << "refused before anything was loaded";
  EXPECT_EQ(CountLines(Text("first.out"), "Saved"), 41) << "forty saves and the one at the quit";
  EXPECT_THAT(Text("first.err"), Not(HasSubstr("cannot replace")));
  // Once the first is gone, the folder is free again.
  auto after = Play("until-scene MainMenu\n");
  EXPECT_EQ(after.exitCode, 0) << after.err;
}

TEST_F(ArenaDataFolder, AHungFrameEndedBySigtermExitsThreeAndTheLastSaveStays) {
  ASSERT_EQ(Play("until-scene MainMenu\nset GameManager GameManager coinCount 4321\n").exitCode, 0);
  // This run changes the coins, then its frame 300 never returns: the quit the signal asks for
  // never comes, so neither does its save.
  arena_test::WriteText(dir / "hang.txt",
                        "until-scene MainMenu\nset GameManager GameManager coinCount 99\nframes 1000\n");
  auto result = Shell(R"(
"$0" --headless --data-dir "$1" --script "$2/hang.txt" --debug-hang-frame 300 >"$2/hang.out" 2>"$2/hang.err" & game=$!
while kill -0 $game 2>/dev/null && ! grep -q 'frame 300 hangs' "$2/hang.out"; do sleep 0.02; done
kill -TERM $game
wait $game
echo "exit $?"
)");
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.out, "exit 3\n") << Text("hang.out");
  EXPECT_THAT(Text("hang.err"), HasSubstr("quit watchdog: still running 5 s after the quit signal"));
  EXPECT_THAT(Text("hang.out"), Not(HasSubstr("Saved")));
  auto check = arena_test::RunCommand({ARENA_EXE, "save", "check", (dir / "data" / "SaveData.dat").string()}, dir);
  EXPECT_EQ(check.exitCode, 0) << check.err;
  EXPECT_EQ(SaveShown()["coinCount"], 4321);
}

}  // namespace
