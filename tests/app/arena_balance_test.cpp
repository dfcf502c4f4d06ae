// `arena balance` and `--bot-skill` through the executable: the three report files, the same figures
// from the same command, a hung run counted and named with its seed, bad arguments refused; the same
// seed and skill play the same run line for line, another seed another run, and a weak bot loses a
// level the best one wins.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "game/state/save_file_codec.h"
#include "support/command.h"
#include "support/temp_dir.h"

namespace {

using testing::HasSubstr;

class ArenaBalance : public testing::Test {
 protected:
  arena_test::CommandResult Balance(const std::string& out, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> argv = {ARENA_EXE, "balance",  "--levels", "2",     "--runs",
                                     "2",       "--skills", "0.3,1",    "--out", (dir / out).string()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return arena_test::RunCommand(argv, dir.Path());
  }

  /// A bot run of level `level` at `skill` on seed `seed`, from a save with the levels before complete.
  arena_test::CommandResult PlayLevel(int level, const std::string& skill, int seed) {
    const std::filesystem::path data = dir / ("data-" + std::to_string(runs_++));
    std::filesystem::create_directories(data);
    game::SaveData save;
    save.policyAccepted = true;
    save.saveStateBool = std::vector<bool>(5, false);
    save.completeBool = std::vector<bool>(5, false);
    for (int i = 0; i < level; ++i) (*save.saveStateBool)[static_cast<std::size_t>(i)] = true;
    for (int i = 0; i + 1 < level; ++i) (*save.completeBool)[static_cast<std::size_t>(i)] = true;
    EXPECT_EQ(game::WriteSaveFile(data / "SaveData.dat", save), "");
    return arena_test::RunCommand({ARENA_EXE, "--headless", "--autoplay", "--levels", "1", "--seed",
                                   std::to_string(seed), "--bot-skill", skill, "--data-dir", data.string()},
                                  dir.Path());
  }

  /// The output without the speed of the run, which is the machine's.
  static std::string WithoutSpeed(const std::string& out) {
    return std::regex_replace(out, std::regex(R"(, [0-9.]+x real time\))"), ")");
  }

  arena_test::TempDir dir;

 private:
  int runs_ = 0;
};

TEST_F(ArenaBalance, WritesTheThreeFilesAndTheSameFiguresTwice) {
  const auto first = Balance("first");
  ASSERT_EQ(first.exitCode, 0) << first.err << first.out;
  EXPECT_THAT(first.out, HasSubstr("[balance] 8 runs (0 failed) of 2 level(s) at 2 skill(s) in "));
  const nlohmann::json report = nlohmann::json::parse(arena_test::ReadText(dir / "first" / "balance.json"));
  ASSERT_EQ(report["results"].size(), 4u);
  for (const auto& cell : report["results"]) {
    EXPECT_EQ(cell["runs"], 2);
    EXPECT_EQ(cell["failed"], 0);
    EXPECT_GE(cell["winRate"].get<double>(), 0.0);
    EXPECT_LE(cell["healthLeft"].get<double>(), 1.0);
  }
  EXPECT_EQ(report["results"][0]["level"], 1);
  EXPECT_EQ(report["results"][3]["skill"], 1.0);
  EXPECT_EQ(report["results"][3]["wins"], 2) << "the best bot wins level 2";
  EXPECT_TRUE(report["failures"].empty());
  const std::string md = arena_test::ReadText(dir / "first" / "balance.md");
  EXPECT_THAT(md, HasSubstr("## Skill 0.3"));
  EXPECT_THAT(md, HasSubstr("| Level | Runs | Wins | Win rate |"));
  EXPECT_THAT(arena_test::ReadText(dir / "first" / "balance.svg"), HasSubstr("data-skill=\"0.3\""));

  const auto second = Balance("second", {"--jobs", "3"});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(arena_test::ReadText(dir / "second" / "balance.json"),
            arena_test::ReadText(dir / "first" / "balance.json"));
}

TEST_F(ArenaBalance, AHungRunIsCountedAndNamedWithItsSeed) {
  const auto result = Balance("hung", {"--debug-hang-run", "5", "--run-timeout", "3"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // Run 5 in the plan: level 2, skill 0.3 (index 0), run 1.
  EXPECT_THAT(result.out, HasSubstr("[balance] 8 runs (1 failed)"));
  EXPECT_THAT(result.out, HasSubstr("failed: level 2, skill 0.3, seed 2000002: hung"));
  const nlohmann::json report = nlohmann::json::parse(arena_test::ReadText(dir / "hung" / "balance.json"));
  ASSERT_EQ(report["failures"].size(), 1u);
  EXPECT_EQ(report["failures"][0]["seed"], 2000002);
  EXPECT_EQ(report["failures"][0]["outcome"], "hung");
  EXPECT_EQ(report["results"][2]["failed"], 1);
  EXPECT_EQ(report["results"][2]["finished"], 1);
  EXPECT_THAT(arena_test::ReadText(dir / "hung" / "balance.md"), HasSubstr("| 2 | 0.3 | 2000002 | hung: "));
}

TEST_F(ArenaBalance, BadArgumentsAreRefusedWithExitTwo) {
  // clang-format off
  const std::vector<std::vector<std::string>> cases = {
      {ARENA_EXE, "balance", "--skills", "0.3,2"},
      {ARENA_EXE, "balance", "--skills", "abc"},
      {ARENA_EXE, "balance", "--runs", "0"},
      {ARENA_EXE, "--headless", "--autoplay", "--bot-skill", "2"},
      {ARENA_EXE, "--headless", "--autoplay", "--bot-skill", "abc"},
      {ARENA_EXE, "--headless", "--bot-skill", "0.5"},
  };
  // clang-format on
  for (const auto& argv : cases) {
    SCOPED_TRACE(argv[argv.size() - 2] + " " + argv.back());
    const auto result = arena_test::RunCommand(argv, dir.Path());
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  }
}

TEST_F(ArenaBalance, ContentTheGameCannotStartOnIsRefusedBeforeAnyRun) {
  // A catalogue whose level list is not a list: the content's own message names the file, as the game's
  // start would, and no game is played into a report.
  const std::filesystem::path content = dir / "content";
  std::filesystem::copy(std::filesystem::path(ARENA_SOURCE_DIR) / "assets", content,
                        std::filesystem::copy_options::recursive);
  std::string levels = arena_test::ReadText(content / "data" / "levels.json");
  const std::size_t at = levels.find("\"levels\": [");
  ASSERT_NE(at, std::string::npos);
  levels.replace(at, std::string("\"levels\": [").size(), "\"levels\": 3, \"unused\": [");
  std::ofstream(content / "data" / "levels.json") << levels;

  const auto result = Balance("broken", {"--content", content.string()});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_THAT(result.err, HasSubstr("data/levels.json"));
  EXPECT_THAT(result.err, HasSubstr("arena balance: the game cannot start"));
  EXPECT_THAT(result.out, testing::Not(HasSubstr("[balance]")));
  EXPECT_FALSE(std::filesystem::exists(dir / "broken" / "balance.json"));
}

TEST_F(ArenaBalance, TheSameSeedAndSkillPlayTheSameRunAndAWeakBotLosesWhereTheBestWins) {
  const auto first = PlayLevel(3, "0.3", 21);
  const auto again = PlayLevel(3, "0.3", 21);
  const auto other = PlayLevel(3, "0.3", 22);
  ASSERT_THAT(first.out, HasSubstr("[autoplay] level 3 "));
  EXPECT_EQ(WithoutSpeed(first.out), WithoutSpeed(again.out));
  EXPECT_NE(WithoutSpeed(first.out), WithoutSpeed(other.out));

  const auto best = PlayLevel(5, "1", 3);
  const auto weak = PlayLevel(5, "0", 3);
  EXPECT_EQ(best.exitCode, 0);
  EXPECT_THAT(best.out, HasSubstr("[autoplay] level 5 won"));
  EXPECT_EQ(weak.exitCode, 1);
  EXPECT_THAT(weak.out, HasSubstr("[autoplay] level 5 lost"));
}

}  // namespace
