#pragma once
// Application and device services, behind one interface with a desktop and a test implementation.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/preference_store.h"
#include "engine/core/random.h"

namespace engine {

struct LocalTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

/// Whether `url` is an address the platform may hand to the system's opener: http, https or mailto,
/// with no control characters or spaces.
bool IsOpenableUrl(std::string_view url);

class Platform {
 public:
  virtual ~Platform() = default;

  /// The folder where the game keeps its files (save file, preferences); it exists.
  virtual const std::filesystem::path& PersistentDataPath() const = 0;
  /// The folder for files the game can make again (baked navigation meshes), which may not exist yet;
  /// empty when the game is to keep none.
  virtual const std::filesystem::path& CachePath() const = 0;
  virtual PreferenceStore& Prefs() = 0;
  virtual std::string VersionText() const = 0;
  /// Opens `url` with the device's handler for it, without waiting for the handler. Returns false for
  /// anything IsOpenableUrl refuses, and when the handler cannot be started.
  virtual bool OpenUrl(std::string_view url) = 0;
  /// True when the game runs inside the authoring tool rather than as an installed build.
  virtual bool IsEditor() const = 0;
  virtual int SystemMemoryMegabytes() const = 0;
  virtual LocalTime Now() const = 0;
  virtual Random& GetRandom() = 0;

  /// Asks the application to quit; the runtime quits at the end of the frame.
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  /// -1 means the platform's default.
  int TargetFrameRate() const { return targetFrameRate_; }

 private:
  bool quitRequested_ = false;
  int targetFrameRate_ = -1;
};

/// The real machine: XDG data directory (or the given one), xdg-open, /proc/meminfo, local time.
class DesktopPlatform : public Platform {
 public:
  /// `dataDir` empty means the user's data directory for the game ($XDG_DATA_HOME/arena or
  /// ~/.local/share/arena) and the user's cache directory for the cache ($XDG_CACHE_HOME/arena or
  /// ~/.cache/arena); a given `dataDir` keeps the cache in its `cache` folder, so a run on its own data
  /// folder (a test, a benchmark) shares nothing with the user's. Throws std::runtime_error naming the
  /// folder if the data folder cannot be created or written.
  DesktopPlatform(std::filesystem::path dataDir, std::string version, std::uint64_t seed, Log* log);
  DesktopPlatform(const DesktopPlatform&) = delete;
  DesktopPlatform& operator=(const DesktopPlatform&) = delete;
  ~DesktopPlatform() override;

  const std::filesystem::path& PersistentDataPath() const override { return dataDir_; }
  const std::filesystem::path& CachePath() const override { return cacheDir_; }
  PreferenceStore& Prefs() override { return prefs_; }
  std::string VersionText() const override { return version_; }
  bool OpenUrl(std::string_view url) override;
  bool IsEditor() const override { return false; }
  int SystemMemoryMegabytes() const override;
  LocalTime Now() const override;
  Random& GetRandom() override { return random_; }

  static std::filesystem::path DefaultDataDirectory();
  static std::filesystem::path DefaultCacheDirectory();

 private:
  /// Collects the openers that have finished, without waiting for the others.
  void ReapOpeners();

  std::filesystem::path dataDir_;
  std::filesystem::path cacheDir_;
  std::string version_;
  PreferenceStore prefs_;
  Random random_;
  std::vector<pid_t> openers_;  ///< openers not yet reaped
};

/// For tests: a given data folder, an in-memory or file store, recorded URL opens, settable device facts.
class TestPlatform : public Platform {
 public:
  explicit TestPlatform(std::filesystem::path dataDir = {}, std::uint64_t seed = 1);

  const std::filesystem::path& PersistentDataPath() const override { return dataDir_; }
  /// Empty unless a test sets it: no files are cached.
  const std::filesystem::path& CachePath() const override { return cacheDir; }
  PreferenceStore& Prefs() override { return prefs_; }
  std::string VersionText() const override { return version; }
  bool OpenUrl(std::string_view url) override;
  bool IsEditor() const override { return editor; }
  int SystemMemoryMegabytes() const override { return memoryMegabytes; }
  LocalTime Now() const override { return now; }
  Random& GetRandom() override { return random_; }

  std::string version = "1.0.0";
  bool editor = false;
  int memoryMegabytes = 4096;
  LocalTime now;
  std::vector<std::string> openedUrls;
  std::filesystem::path cacheDir;

 private:
  std::filesystem::path dataDir_;
  PreferenceStore prefs_;
  Random random_;
};

}  // namespace engine
