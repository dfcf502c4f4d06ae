#include "engine/core/platform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/quit_signals.h"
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

/// Puts a stand-in for the system's opener first on PATH: it writes its arguments to `log`, can
/// interrupt its parent with SIGINT while the parent waits for it, and exits with a chosen status.
class FakeOpener {
 public:
  FakeOpener(const arena_test::TempDir& dir, int exitStatus, bool interruptParent)
      : log_(dir / "opener.log"),
        path_("PATH", (dir.Path().string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "")).c_str()) {
    std::string script = "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + log_.string() + "'\n";
    if (interruptParent) script += "sleep 0.2\nkill -INT $PPID\nsleep 0.1\n";
    script += "exit " + std::to_string(exitStatus) + "\n";
    arena_test::WriteText(dir / "xdg-open", script);
    std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms::owner_all);
  }
  /// What the opener was given: the argument count, then each argument, a line each.
  std::string Arguments() const { return arena_test::ReadText(log_); }

 private:
  std::filesystem::path log_;
  ScopedEnv path_;
};

TEST(Platform, DesktopOpenUrlHandsTheAddressToTheOpenerAsOneArgument) {
  arena_test::TempDir dir;
  engine::DesktopPlatform platform(dir / "data", "1", 1, nullptr);
  const std::string url = "https://example.com/?q=a;rm&x=$(id)|`id`";  // no shell ever sees it
  {
    FakeOpener opener(dir, 0, false);
    EXPECT_TRUE(platform.OpenUrl(url));
    EXPECT_EQ(opener.Arguments(), "1\n" + url + "\n");
  }
  FakeOpener failing(dir, 3, false);
  EXPECT_FALSE(platform.OpenUrl(url));
}

TEST(Platform, DesktopOpenUrlWaitsOutASignal) {
  // With the quit handlers installed, Ctrl-C while the opener runs interrupts the wait for it; the
  // answer must still be the opener's.
  arena_test::TempDir dir;
  FakeOpener opener(dir, 1, true);
  EXPECT_EXIT(
      {
        engine::InstallQuitSignalHandlers();
        engine::DesktopPlatform platform(dir / "data", "1", 1, nullptr);
        bool opened = platform.OpenUrl("https://example.com");
        bool interrupted = engine::QuitSignalReceived();
        std::filesystem::remove_all(dir.Path());  // _Exit skips the destructors
        std::_Exit(!opened && interrupted ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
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
    EXPECT_EQ(engine::DesktopPlatform::DefaultDataDirectory(), std::filesystem::path("/home/player/.local/share/arena"));
  }
  {
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    EXPECT_EQ(engine::DesktopPlatform::DefaultDataDirectory(), std::filesystem::current_path() / "arena-data");
  }
}

}  // namespace
}  // namespace engine_test
