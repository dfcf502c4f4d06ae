#include "engine/core/platform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace engine_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

/// Sets (or unsets) an environment variable for the scope's lifetime.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() {
    if (saved_) {
      ::setenv(name_, saved_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(Platform, HelloTestPlatform) {
  // Tests hand the runtime a TestPlatform: settable device facts, URL opens recorded, not performed.
  engine::TestPlatform platform;
  platform.memoryMegabytes = 2048;
  EXPECT_EQ(platform.SystemMemoryMegabytes(), 2048);
  EXPECT_FALSE(platform.IsEditor());
  EXPECT_EQ(platform.VersionText(), "1.0.0");
  EXPECT_TRUE(platform.OpenUrl("https://example.com/privacy"));
  EXPECT_THAT(platform.openedUrls, ElementsAre("https://example.com/privacy"));
  EXPECT_EQ(platform.TargetFrameRate(), -1);
  platform.SetTargetFrameRate(30);
  EXPECT_EQ(platform.TargetFrameRate(), 30);
  EXPECT_FALSE(platform.QuitRequested());
  platform.RequestQuit();
  EXPECT_TRUE(platform.QuitRequested());
}

TEST(Platform, OnlyWebAndMailAddressesAreOpenable) {
  struct Case {
    const char* url;
    bool openable;
  };
  const Case cases[] = {
      {"http://example.com", true},
      {"https://example.com/a?b=c#d", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"mailto:support@example.com", true},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"ftp://example.com", false},
      {"https://x y", false},
      {"http://", false},
      {"https://", false},
      {"mailto:", false},
      {"-flag", false},
      {"--help", false},
      {"", false},
      {"https://example.com/\nsecond line", false},
      {"https://example.com/\ttab", false},
      {"https://example.com/\x7f", false},
      {" https://example.com", false},
      {"https:example.com", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(engine::IsOpenableUrl(c.url), c.openable);
    engine::TestPlatform platform;
    EXPECT_EQ(platform.OpenUrl(c.url), c.openable);
    EXPECT_EQ(platform.openedUrls.size(), c.openable ? 1u : 0u);
  }
  // A NUL inside the address would cut it short for the opener.
  EXPECT_FALSE(engine::IsOpenableUrl(std::string_view("https://a\0b", 11)));
}

TEST(Platform, TestPlatformKeepsPreferencesInItsDataFolder) {
  arena_test::TempDir dir;
  {
    engine::TestPlatform platform(dir.Path());
    EXPECT_EQ(platform.PersistentDataPath(), dir.Path());
    platform.Prefs().SetInt("Coins", 12);
  }
  EXPECT_THAT(dir.Names(), ElementsAre("prefs.json"));
  EXPECT_EQ(engine::TestPlatform(dir.Path()).Prefs().GetInt("Coins"), 12);

  engine::TestPlatform inMemory;
  inMemory.Prefs().SetInt("Coins", 1);
  EXPECT_EQ(inMemory.Prefs().GetInt("Coins"), 1);
}

TEST(Platform, DesktopPlatformMakesItsDataFolder) {
  arena_test::TempDir dir;
  std::filesystem::path data = dir / "nested" / "arena";
  engine::DesktopPlatform platform(data, "2.1.0", 7, nullptr);
  EXPECT_TRUE(std::filesystem::is_directory(data));
  EXPECT_EQ(platform.PersistentDataPath(), data);
  EXPECT_EQ(platform.VersionText(), "2.1.0");
  platform.Prefs().SetString("Name", "Ada");
  EXPECT_TRUE(std::filesystem::exists(data / "prefs.json"));
  EXPECT_GT(platform.SystemMemoryMegabytes(), 0);
  engine::LocalTime now = platform.Now();
  EXPECT_GE(now.year, 2024);
  EXPECT_TRUE(now.month >= 1 && now.month <= 12);
  EXPECT_FALSE(platform.OpenUrl("file:///etc/passwd"));  // refused before anything is started
  EXPECT_EQ(platform.GetRandom().Range(0, 1000), engine::Random(7).Range(0, 1000));
}

/// Puts a stand-in for the system's opener first on PATH. Each run writes its process id and its
/// arguments (the count, then each argument, a line each) to "opener-<pid>.args", waits until the
/// test releases it (giving up after about ten seconds), then writes "opener-<pid>.done" and exits.
class FakeOpener {
 public:
  explicit FakeOpener(const arena_test::TempDir& dir)
      : dir_(dir.Path()),
        path_("PATH", (dir.Path().string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "")).c_str()) {
    const std::string at = "'" + dir_.string() + "'";
    std::string script = "#!/bin/sh\n";
    script += "printf '%s\\n' \"$#\" \"$@\" > " + at + "/opener-$$.args\n";
    script += "i=0\nwhile [ ! -e " + at + "/release ] && [ $i -lt 1000 ]; do sleep 0.01; i=$((i+1)); done\n";
    script += ": > " + at + "/opener-$$.done\n";
    arena_test::WriteText(dir_ / "xdg-open", script);
    std::filesystem::permissions(dir_ / "xdg-open", std::filesystem::perms::owner_all);
  }

  void Release() const { arena_test::WriteText(dir_ / "release", ""); }

  /// The process ids of the runs started so far, waiting (up to about ten seconds) until there are
  /// `count` of them.
  std::vector<pid_t> Started(std::size_t count) const {
    std::vector<pid_t> pids;
    for (int i = 0; i < 1000; ++i) {
      pids.clear();
      for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("opener-", 0) == 0 && entry.path().extension() == ".args" &&
            !arena_test::ReadText(entry.path()).empty())
          pids.push_back(std::stoi(name.substr(7)));
      }
      if (pids.size() >= count) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::sort(pids.begin(), pids.end());
    return pids;
  }
  std::string Arguments(pid_t pid) const {
    return arena_test::ReadText(dir_ / ("opener-" + std::to_string(pid) + ".args"));
  }
  bool Finished(pid_t pid) const { return std::filesystem::exists(dir_ / ("opener-" + std::to_string(pid) + ".done")); }

 private:
  std::filesystem::path dir_;
  ScopedEnv path_;
};

/// The state letter of process `pid` ('Z' for a child that ended and was not reaped), or 0 when
/// there is no such process.
char ProcessState(pid_t pid) {
  std::string stat = arena_test::ReadText("/proc/" + std::to_string(pid) + "/stat");
  std::size_t close = stat.rfind(") ");
  return close == std::string::npos || close + 2 >= stat.size() ? '\0' : stat[close + 2];
}

/// Waits (up to about ten seconds) until the child `pid` has ended, and says whether it has.
bool EndedUnreaped(pid_t pid) {
  for (int i = 0; i < 1000 && ProcessState(pid) != 'Z'; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return ProcessState(pid) == 'Z';
}

TEST(Platform, DesktopOpenUrlHandsTheAddressToTheOpenerAsOneArgument) {
  arena_test::TempDir dir;
  engine::DesktopPlatform platform(dir / "data", "1", 1, nullptr);
  const std::string url = "https://example.com/?q=a;rm&x=$(id)|`id`";  // no shell ever sees it
  FakeOpener opener(dir);
  opener.Release();
  EXPECT_TRUE(platform.OpenUrl(url));
  std::vector<pid_t> started = opener.Started(1);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(opener.Arguments(started[0]), "1\n" + url + "\n");
  EXPECT_TRUE(EndedUnreaped(started[0]));  // before the folder it writes to goes
}

TEST(Platform, DesktopOpenUrlWithoutAnOpenerSaysSo) {
  arena_test::TempDir dir;
  engine::DesktopPlatform platform(dir / "data", "1", 1, nullptr);
  ScopedEnv path("PATH", dir.Path().c_str());  // a folder without xdg-open
  EXPECT_FALSE(platform.OpenUrl("https://example.com"));
}

TEST(Platform, DesktopOpenUrlReturnsAtOnceAndReapsTheOpenerLater) {
  // The game calls OpenUrl from a button in the frame loop; a browser that takes its time to start
  // must not stall the game.
  arena_test::TempDir dir;
  FakeOpener opener(dir);
  pid_t second = 0;
  {
    engine::DesktopPlatform platform(dir / "data", "1", 1, nullptr);
    ASSERT_TRUE(platform.OpenUrl("https://example.com/first"));
    std::vector<pid_t> started = opener.Started(1);
    ASSERT_EQ(started.size(), 1u);
    const pid_t first = started[0];
    EXPECT_FALSE(opener.Finished(first)) << "OpenUrl waited for the opener to finish";
    opener.Release();

    // A finished opener is reaped by the next call, without waiting for the new one.
    ASSERT_TRUE(EndedUnreaped(first));
    ASSERT_TRUE(platform.OpenUrl("https://example.com/second"));
    EXPECT_EQ(ProcessState(first), '\0') << "the first opener was left a zombie";
    started = opener.Started(2);
    ASSERT_EQ(started.size(), 2u);
    second = started[0] == first ? started[1] : started[0];
    ASSERT_TRUE(EndedUnreaped(second));
  }
  EXPECT_EQ(ProcessState(second), '\0') << "the platform went away leaving a zombie";
}

TEST(Platform, DesktopPlatformNamesTheFolderItCannotMake) {
  arena_test::TempDir dir;
  arena_test::WriteText(dir / "file", "x");
  try {
    engine::DesktopPlatform platform(dir / "file" / "arena", "1", 1, nullptr);
    ADD_FAILURE() << "a data folder inside a regular file was accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_THAT(e.what(), HasSubstr((dir / "file" / "arena").string()));
  }
}

TEST(Platform, DefaultDataFolderFollowsTheUsersDataHome) {
  {
    ScopedEnv xdg("XDG_DATA_HOME", "/data/home");
    EXPECT_EQ(engine::DesktopPlatform::DefaultDataDirectory(), std::filesystem::path("/data/home/arena"));
  }
  {
    ScopedEnv xdg("XDG_DATA_HOME", "relative/ignored");  // only absolute paths count
    ScopedEnv home("HOME", "/home/player");
    EXPECT_EQ(engine::DesktopPlatform::DefaultDataDirectory(),
              std::filesystem::path("/home/player/.local/share/arena"));
  }
  {
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    EXPECT_EQ(engine::DesktopPlatform::DefaultDataDirectory(), std::filesystem::current_path() / "arena-data");
  }
}

}  // namespace
}  // namespace engine_test
