// README.md's "Scripted runs" table against the commands an `arena` script can use: the engine's built-in
// commands and the ones the app adds (`ad`, `consent`), so the page cannot drift from the code.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/ads_setup.h"
#include "app/inspector_commands.h"
#include "engine/automation/script.h"

namespace {

using testing::Contains;

std::string FirstWord(const std::string& text) { return text.substr(0, text.find(' ')); }

// The first column of every row of the section's table ("until-scene NAME [SECONDS]"), without the
// backticks and with `\|` read as `|`.
std::vector<std::string> CommandColumn(const std::filesystem::path& readme, const std::string& section) {
  std::ifstream in(readme);
  std::vector<std::string> rows;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("## ", 0) == 0) inside = line == "## " + section;
    if (!inside || line.rfind("| `", 0) != 0) continue;
    const std::size_t end = line.find("` |");
    if (end == std::string::npos) continue;
    std::string command = line.substr(3, end - 3);
    for (std::size_t at = 0; (at = command.find("\\|", at)) != std::string::npos; ++at) command.erase(at, 1);
    rows.push_back(command);
  }
  return rows;
}

TEST(ReadmeScriptTable, ListsExactlyTheCommandsAScriptedRunAccepts) {
  const std::vector<std::string> rows =
      CommandColumn(std::filesystem::path(ARENA_SOURCE_DIR) / "README.md", "Scripted runs");
  ASSERT_FALSE(rows.empty()) << "README.md has no \"Scripted runs\" table";
  std::set<std::string> documented;
  for (const std::string& row : rows) documented.insert(FirstWord(row));

  // The run's own extensions, as the app sets them up for a headless or windowed run.
  app::AdsSetup ads(sdk::mobile_ads::AdsConfig{}, false);
  app::AddInspectorCommands(ads.extensions, nullptr);
  std::set<std::string> known;
  for (const std::string& name : ads.extensions.Names()) known.insert(name);
  for (const std::string& usage : engine::automation::BuiltInCommandUsages()) {
    known.insert(FirstWord(usage));
    SCOPED_TRACE(usage);
    EXPECT_THAT(rows, Contains(usage)) << "a built-in command's row shows its usage line as its errors quote it";
  }
  EXPECT_EQ(documented, known);
}

}  // namespace
