// The shipped levels' navigation meshes through scripts: baked by Recast once, then taken from memory
// when a level starts again and from the cache folder by a later run; a damaged cache file is baked
// again, with one warning, and the level plays.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/scripted_arena.h"

namespace {

using ArenaNavigation = arena_test::ScriptedArena;

/// Level 1 entered, started again, then both its guards killed, which completes it.
const std::string kLevelOneTwice = std::string(arena_test::kToLevelOne) + R"(frames 2
inspect "Navigation Surface" NavMeshSurface
set GameManager GameManager levelID -1
send SceneManagement LoadNextLevel
frames 90
inspect "Navigation Surface" NavMeshSurface
send "Level 1 Gate Guard West" GotDamage 100
send "Level 1 Gate Guard West" GotDamage 100
send "Level 1 Gate Guard East" GotDamage 100
send "Level 1 Gate Guard East" GotDamage 100
frames 150
inspect "Level Complete Screen"
quit
)";

/// Where each start of the level took its mesh from, and the bakes Recast had made by then.
std::vector<std::string> Bakes(const std::vector<nlohmann::json>& surfaces) {
  std::vector<std::string> bakes;
  for (const auto& s : surfaces)
    bakes.push_back(s["bakedFrom"].get<std::string>() + " " + std::to_string(s["recastBakes"].get<int>()));
  return bakes;
}

int LinesWith(const std::string& text, const std::string& fragment) {
  std::istringstream in(text);
  int count = 0;
  for (std::string line; std::getline(in, line);) count += line.find(fragment) != std::string::npos;
  return count;
}

TEST_F(ArenaNavigation, ALevelIsBakedOnceAndALaterRunOnTheSameCacheBakesNothing) {
  auto first = Play(kLevelOneTwice);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(Bakes(AllInspected(first.out, "Navigation Surface NavMeshSurface")),
            (std::vector<std::string>{"recast 1", "memory 1"}));
  const std::filesystem::path cache = dir / "data" / "cache" / "navigation";
  ASSERT_TRUE(std::filesystem::is_directory(cache));

  auto second = Play(kLevelOneTwice);
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(Bakes(AllInspected(second.out, "Navigation Surface NavMeshSurface")),
            (std::vector<std::string>{"file 0", "memory 0"}));
  EXPECT_EQ(Inspected(second.out, "Level Complete Screen Transform")["activeInHierarchy"], true);
  EXPECT_EQ(LinesWith(second.out + second.err, "Navigation cache"), 0);

  // Every cache file cut short: refused with one warning each, baked again, and the level plays.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(cache)) {
    const std::string bytes = arena_test::ReadText(entry.path());
    arena_test::WriteText(entry.path(), bytes.substr(0, bytes.size() / 2));
    ++files;
  }
  ASSERT_EQ(files, 1);
  auto damaged = Play(kLevelOneTwice);
  ASSERT_EQ(damaged.exitCode, 0) << damaged.err;
  EXPECT_EQ(Bakes(AllInspected(damaged.out, "Navigation Surface NavMeshSurface")),
            (std::vector<std::string>{"recast 1", "memory 1"}));
  EXPECT_EQ(LinesWith(damaged.out + damaged.err, "Navigation cache file"), 1) << damaged.err;
  EXPECT_EQ(Inspected(damaged.out, "Level Complete Screen Transform")["activeInHierarchy"], true);

  auto repaired = Play(kLevelOneTwice);
  EXPECT_EQ(Bakes(AllInspected(repaired.out, "Navigation Surface NavMeshSurface")),
            (std::vector<std::string>{"file 0", "memory 0"}));
}

}  // namespace
