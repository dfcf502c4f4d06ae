#pragma once
// A fixture that plays scripts through the `arena` executable with one data folder per test, and reads
// back what they printed and saved.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/command.h"
#include "support/temp_dir.h"

namespace arena_test {

/// From a fresh start to level 1's fly-in: the policy accepted, level 1 chosen from the level panel.
inline constexpr const char* kToLevelOne = R"(until-scene MainMenu
frames 1
click "Policy Accept Button"
click "Play Button"
frames 1
click "Level 1 Button"
until-scene Arena 5
)";

class ScriptedArena : public ::testing::Test {
 protected:
  /// Runs `arena --headless --script` on `script` with the test's data folder (kept between its runs).
  CommandResult Play(const std::string& script, const std::vector<std::string>& extra = {}) {
    const std::filesystem::path file = dir / ("script-" + std::to_string(runs++) + ".txt");
    std::ofstream(file) << script;
    std::vector<std::string> argv = {ARENA_EXE,  "--headless", "--data-dir", (dir / "data").string(),
                                     "--script", file.string()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return RunCommand(argv, dir);
  }

  /// `arena save show` of the test's save file, as JSON.
  nlohmann::json SaveShown() {
    auto shown = RunCommand({ARENA_EXE, "save", "show", (dir / "data" / "SaveData.dat").string()}, dir);
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    return nlohmann::json::parse(shown.out, nullptr, false);
  }

  /// The last `[inspect] <what> {...}` line of `out` (e.g. what = "GameManager GameManager"), parsed;
  /// null when absent.
  static nlohmann::json Inspected(const std::string& out, const std::string& what) {
    std::istringstream in(out);
    const std::string prefix = "[inspect] " + what + " ";
    nlohmann::json found;
    for (std::string line; std::getline(in, line);)
      if (line.rfind(prefix, 0) == 0) found = nlohmann::json::parse(line.substr(prefix.size()), nullptr, false);
    return found;
  }

  /// Every `[inspect] <what> {...}` line of `out`, parsed, in the order they came.
  static std::vector<nlohmann::json> AllInspected(const std::string& out, const std::string& what) {
    std::istringstream in(out);
    const std::string prefix = "[inspect] " + what + " ";
    std::vector<nlohmann::json> found;
    for (std::string line; std::getline(in, line);)
      if (line.rfind(prefix, 0) == 0)
        found.push_back(nlohmann::json::parse(line.substr(prefix.size()), nullptr, false));
    return found;
  }

  /// How many lines of `out` are exactly `line`.
  static int CountLines(const std::string& out, const std::string& line) {
    std::istringstream in(out);
    int count = 0;
    for (std::string l; std::getline(in, l);) count += l == line;
    return count;
  }

  /// The lines of `out` equal to one of `wanted`, in the order they came.
  static std::vector<std::string> LinesAmong(const std::string& out, const std::vector<std::string>& wanted) {
    std::istringstream in(out);
    std::vector<std::string> found;
    for (std::string line; std::getline(in, line);)
      for (const std::string& w : wanted)
        if (line == w) found.push_back(line);
    return found;
  }

  TempDir scratch{"arena-script"};
  const std::filesystem::path dir = scratch.Path();
  int runs = 0;
};

}  // namespace arena_test
