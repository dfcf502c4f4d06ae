#pragma once
// Runs the game without a window at a fixed frame time, from the start-up scene until it quits or
// the frame count runs out, then quits the way the application quits (so progress is saved).

#include <cstdint>
#include <filesystem>
#include <optional>

namespace app {

struct HeadlessOptions {
  std::optional<std::int64_t> frames;   ///< none: until the game quits (frames are paced in real time)
  double frameSeconds = 1.0 / 60.0;     ///< simulated duration of every frame
  std::filesystem::path dataDir;        ///< empty: the user's data directory for the game
  std::filesystem::path contentDir;
  std::uint64_t seed = 1;
  std::filesystem::path logFile;        ///< also append the log to this file when set
  std::filesystem::path script;         ///< play this automation script when set (frames are not paced)
  std::filesystem::path adsConfig;      ///< how the simulated ads SDK behaves; empty: its defaults
  bool adsDebug = false;                ///< the ads facade starts with DebugMode on
  bool autoplay = false;                ///< let the bot play, after the script if there is one (not paced)
  std::optional<int> autoplayLevels;    ///< levels the bot is to win; none: all
};

/// Returns the process exit code: 0, or 1 when the content, the ads configuration or the data
/// directory cannot be used, the final save failed, a script failed or the bot did not win every level
/// it was asked to.
int RunHeadless(const HeadlessOptions& options);

}  // namespace app
