// `arena --watch`: a level file changed while the level is in play reloads the level with the change; a
// broken file (half written, or with an unknown field) is refused with the file and the fault named
// while the game plays on, and the file fixed reloads again. The game runs as a child on a copy of the
// content; the test edits the copy when the child's log shows it waiting, and the script waits on the
// watcher (`wait-reload`), so nothing here sleeps for a guessed time.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "support/scripted_arena.h"

namespace {

using testing::HasSubstr;
using testing::Not;

constexpr const char* kLevelFile = "prefabs/levels/level_1.json";
constexpr const char* kGuard = R"("name": "Level 1 Gate Guard West", "position": [-3, 0, 14])";

class ArenaWatch : public arena_test::ScriptedArena {
 protected:
  ArenaWatch() {
    std::filesystem::copy(std::filesystem::path(ARENA_SOURCE_DIR) / "assets", content,
                          std::filesystem::copy_options::recursive);
    level = arena_test::ReadText(content / kLevelFile);
  }

  /// Level 1's file with the west gate guard's entry replaced by `entry`.
  std::string LevelWith(const std::string& entry) const {
    std::string text = level;
    const std::size_t at = text.find(kGuard);
    EXPECT_NE(at, std::string::npos) << "level 1 has no west gate guard where the test expects it";
    return at == std::string::npos ? text : text.replace(at, std::string(kGuard).size(), entry);
  }

  /// Waits (up to a minute) until the child's log file holds `count` lines containing `text`.
  bool LogShows(const std::string& text, int count = 1) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      const std::string log = arena_test::ReadText(logFile);
      int found = 0;
      for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++found;
      if (found >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  const std::filesystem::path content = dir / "content";
  const std::filesystem::path logFile = dir / "game.log";
  std::string level;
};

TEST_F(ArenaWatch, ALevelEditedInPlayReloadsABrokenOneIsRefusedAndTheGamePlaysOn) {
  const std::string script = std::string(arena_test::kToLevelOne) + R"(wait 1
inspect "Level 1 Gate Guard West"
wait-reload 30
wait 1
inspect "Level 1 Gate Guard Moved"
wait-reload 30
wait-reload 30
inspect "Level 1 Gate Guard Moved"
wait-reload 30
wait 1
inspect "Level 1 Gate Guard Fixed"
inspect GameManager GameManager
quit
)";
  arena_test::CommandResult result;
  std::thread game([&] {
    result = Play(script, {"--watch", "--content", content.string(), "--log-file", logFile.string()});
  });
  // Each edit waits for the game to be waiting on the watcher after the previous one.
  const bool inLevel = LogShows("[inspect] Level 1 Gate Guard West Transform");
  if (inLevel)
    arena_test::WriteText(content / kLevelFile,
                          LevelWith(R"("name": "Level 1 Gate Guard Moved", "position": [-6, 0, 14])"));
  const bool reloaded = inLevel && LogShows("[inspect] Level 1 Gate Guard Moved Transform");
  if (reloaded) arena_test::WriteText(content / kLevelFile, level.substr(0, level.size() / 2));
  const bool refusedHalf = reloaded && LogShows("[watch] kept the running content");
  if (refusedHalf)
    arena_test::WriteText(content / kLevelFile,
                          LevelWith(R"("name": "Level 1 Gate Guard Moved", "colour": "red", "position": [-6, 0, 14])"));
  const bool refusedField = refusedHalf && LogShows("[watch] kept the running content", 2);
  if (refusedField)
    arena_test::WriteText(content / kLevelFile,
                          LevelWith(R"("name": "Level 1 Gate Guard Fixed", "position": [-8, 0, 14])"));
  game.join();
  ASSERT_TRUE(inLevel && reloaded && refusedHalf && refusedField) << result.out << result.err;
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;

  // The edit reloaded the level with the guard moved and renamed; the fixed file did so again.
  const std::string reload = "[watch] reloaded \"Arena\" (prefabs/levels/level_1.json changed)";
  EXPECT_EQ(CountLines(result.out, reload), 2) << result.out;
  EXPECT_EQ(CountLines(result.out, "[script] wait-reload: reloaded \"Arena\" (prefabs/levels/level_1.json changed)"),
            2);
  const auto before = Inspected(result.out, "Level 1 Gate Guard West Transform");
  const auto moved = AllInspected(result.out, "Level 1 Gate Guard Moved Transform");
  const auto fixed = Inspected(result.out, "Level 1 Gate Guard Fixed Transform");
  ASSERT_FALSE(before.is_null());
  ASSERT_EQ(moved.size(), 2u) << "inspected after the reload and after both refusals";
  ASSERT_FALSE(fixed.is_null());
  EXPECT_NEAR(before["position"][0].get<float>(), -3.0f, 0.01f);
  EXPECT_NEAR(moved[0]["position"][0].get<float>(), -6.0f, 0.01f);
  EXPECT_EQ(moved[1], moved[0]) << "the refused files left the level as it was";
  EXPECT_NEAR(fixed["position"][0].get<float>(), -8.0f, 0.01f);
  EXPECT_EQ(Inspected(result.out, "GameManager GameManager")["levelID"], 0) << "the game is still in level 1";

  // Each refusal names the file and the fault as `content check` does, and the game keeps running.
  const std::string file = (content / kLevelFile).string();
  EXPECT_THAT(result.err, HasSubstr(file + ": /: invalid JSON"));
  EXPECT_THAT(result.err, HasSubstr(file + ": /root/children/2/children/0/colour"));
  EXPECT_THAT(result.err, HasSubstr("[watch] kept the running content: "));
  EXPECT_THAT(result.err, HasSubstr("problem(s) (prefabs/levels/level_1.json changed)"));
  // What the script (and the window's banner) is told first is the edited file's own fault.
  EXPECT_THAT(result.out, HasSubstr("[script] wait-reload: refused (prefabs/levels/level_1.json changed): "));
  EXPECT_THAT(result.out, HasSubstr("problem(s), among them " + file + ": /: invalid JSON"));
  EXPECT_THAT(result.out, HasSubstr("problem(s), among them " + file + ": /root/children/2/children/0/colour"));
}

TEST_F(ArenaWatch, WithoutWatchNothingIsWatchedAndWaitReloadFails) {
  auto result = Play("frames 2\nwait-reload 1\nquit\n", {"--content", content.string()});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_THAT(result.err, HasSubstr("wait-reload: this run does not watch its content (--watch)"));
  EXPECT_THAT(result.out, Not(HasSubstr("[watch]")));
}

}  // namespace
