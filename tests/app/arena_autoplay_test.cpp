// The autoplay bot through the `arena` executable: it wins the campaign, stops after the asked number
// of levels and picks up where the save left off, and loses (exit 1) when a script leaves the
// character with no health to fight with.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/command.h"
#include "support/scripted_arena.h"

namespace {

using testing::HasSubstr;
using testing::StartsWith;

// Each test starts the executable, through Autoplay for a plain bot run or through the inherited
// Play for a script that hands over to the bot, and then judges the exit code and a reduced form
// of the output. Results keeps one line per level outcome, so the expectations do not depend on
// how fast the run was. Runs within one test share the data folder under dir, which is how a
// second run finds the first one's save.
class ArenaAutoplay : public arena_test::ScriptedArena {
 protected:
  arena_test::CommandResult Autoplay(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> argv = {ARENA_EXE, "--headless", "--autoplay", "--data-dir", (dir / "data").string()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return arena_test::RunCommand(argv, dir);
  }

  /// The bot's result lines ("[autoplay] level N won in S s"), without their times.
  static std::vector<std::string> Results(const std::string& out) {
    std::istringstream in(out);
    std::vector<std::string> found;
    for (std::string line; std::getline(in, line);) {
      // Searching backwards from position 0 can match at the very start and nowhere else, so this
      // is a prefix test; "[autoplay] starting level 3" does not pass it.
      if (line.rfind("[autoplay] level ", 0) != 0) continue;
      const auto in_ = line.find(" in ");
      // "[autoplay] level 1 won in 12 s" becomes "[autoplay] level 1 won", while a line without "
      // in ", such as a loss with its reason, is kept whole.
      found.push_back(in_ == std::string::npos ? line : line.substr(0, in_));
    }
    return found;
  }

  // Blank lines are passed over, and output with no other line gives an empty string.
  static std::string LastLine(const std::string& out) {
    std::istringstream in(out);
    std::string line, last;
    while (std::getline(in, line))
      if (!line.empty()) last = line;
    return last;
  }
};

TEST_F(ArenaAutoplay, WinsEveryLevelAndReportsHowFastItRan) {
  auto result = Autoplay({"--seed", "3"});
  ASSERT_EQ(result.exitCode, 0) << result.err << LastLine(result.out);
  EXPECT_EQ(Results(result.out),
            (std::vector<std::string>{"[autoplay] level 1 won", "[autoplay] level 2 won", "[autoplay] level 3 won",
                                      "[autoplay] level 4 won", "[autoplay] level 5 won"}));
  EXPECT_THAT(LastLine(result.out), StartsWith("[arena] quit after "));
  EXPECT_THAT(LastLine(result.out), HasSubstr("x real time)"));
  EXPECT_GT(LinesAmong(result.out, {"Attack Succeeded"}).size(), 0u);  // the enemies fought back
  nlohmann::json save = SaveShown();
  EXPECT_EQ(save["saveStateBool"], nlohmann::json({true, true, true, true, true}));
  // The sum lets either currency satisfy the check.
  EXPECT_GT(save["coinCount"].get<int>() + save["gemsCount"].get<int>(), 0);
}

TEST_F(ArenaAutoplay, StopsAfterTheAskedLevelsAndGoesOnFromTheSave) {
  auto first = Autoplay({"--levels", "2"});
  ASSERT_EQ(first.exitCode, 0) << first.err << LastLine(first.out);
  EXPECT_EQ(Results(first.out), (std::vector<std::string>{"[autoplay] level 1 won", "[autoplay] level 2 won"}));
  EXPECT_EQ(SaveShown()["completeBool"], nlohmann::json({true, true, false, false, false}));
  // The same data folder is used again, so with levels 1 and 2 complete the single level asked for
  // is level 3.
  auto second = Autoplay({"--levels", "1"});
  ASSERT_EQ(second.exitCode, 0) << second.err << LastLine(second.out);
  EXPECT_THAT(second.out, HasSubstr("[autoplay] starting level 3 (1 level(s) to win)"));
  EXPECT_EQ(Results(second.out), (std::vector<std::string>{"[autoplay] level 3 won"}));
}

TEST_F(ArenaAutoplay, AfterAScriptTheBotPlaysOnAndADeathFailsTheRun) {
  // One point of health is left, so the loss happens in play.
  auto result = Play(std::string(arena_test::kToLevelOne) + R"(frames 2
set Knight PlayerController health 1
)",
                     {"--autoplay"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(Results(result.out), (std::vector<std::string>{"[autoplay] level 1 lost"}));
  EXPECT_EQ(LinesAmong(result.out, {"Game Over"}).size(), 1u);
}

TEST_F(ArenaAutoplay, AMenuThatCannotStartALevelEndsTheRunWithExitOne) {
  auto result = Play(R"(until-scene MainMenu
frames 1
click "Policy Accept Button"
set "Play Button" Button interactable false
)",
                     {"--autoplay"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(Results(result.out),
            (std::vector<std::string>{"[autoplay] level 1 lost: the Play button takes no click after 60 s"}));
}

TEST_F(ArenaAutoplay, LevelsNeedsAutoplay) {
  auto result = arena_test::RunCommand({ARENA_EXE, "--headless", "--levels", "2"}, dir);
  // Exit 2 marks a refused command line, apart from the 1 of a lost run.
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_THAT(result.err, HasSubstr("--autoplay"));
}

}  // namespace
