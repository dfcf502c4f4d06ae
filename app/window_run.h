#pragma once
// Runs the game in a window: the same runtime and content as a headless run, with the window's input,
// sound and drawing plugged in. The frame loop follows the wall clock at the target frame rate (and
// vsync); a screenshot run instead steps a fixed frame time, so the picture after N frames is the
// same every time. Closing the window quits the way the application quits (progress is saved).

#include <cstdint>
#include <filesystem>
#include <optional>

#include <glm/glm.hpp>

namespace app {

struct WindowOptions {
  std::optional<std::int64_t> frames;  ///< none: until the game quits or the window closes
  double frameSeconds = 1.0 / 60.0;    ///< the fixed frame time of screenshot runs
  std::filesystem::path dataDir;
  std::filesystem::path contentDir;
  std::uint64_t seed = 1;
  std::filesystem::path logFile;
  std::filesystem::path script;
  std::filesystem::path adsConfig;     ///< how the simulated ads SDK behaves; empty: its defaults
  bool adsDebug = false;               ///< the ads facade starts with DebugMode on
  glm::ivec2 size{1280, 720};
  bool fullscreen = false;
  /// Write the last frame to this PNG file, then quit.
  std::filesystem::path screenshot;
  /// Write the session's inputs to this script file when the run ends.
  std::filesystem::path record;
  /// Let the bot play (after the script, if there is one), through the same inputs a player has; a
  /// recording takes its inputs down too.
  bool autoplay = false;
  std::optional<int> autoplayLevels;  ///< levels the bot is to win; none: all
  /// When the window cannot be opened, return kNoWindow (after one line saying why) instead of failing,
  /// so that the caller runs headless.
  bool headlessIfNoWindow = false;
};

/// RunWindowed's result when the window could not be opened and headlessIfNoWindow was set.
inline constexpr int kNoWindow = -1;

/// Whether this build has a window and the machine can show one.
bool WindowAvailable();

/// Returns the exit code: 0; 1 when the content, the ads configuration, the data directory, the window
/// or a file cannot be used, or the final save failed.
int RunWindowed(const WindowOptions& options);

}  // namespace app
