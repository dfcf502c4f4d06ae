#pragma once
// RunOptions: how a run of the game is asked for, filled by the command line. One struct for every
// front end; the window's own choices are ignored by a headless run.

#include <cstdint>
#include <filesystem>
#include <optional>

#include <glm/glm.hpp>

namespace app {

struct RunOptions {
  std::optional<std::int64_t> frames;  ///< none: until the game quits (or the window closes)
  /// Seconds every frame lasts in a headless run, and in a window's screenshot run; from 1e-4 to 1.
  double frameSeconds = 1.0 / 60.0;
  std::filesystem::path dataDir;  ///< empty: the user's data directory for the game
  std::filesystem::path contentDir;
  std::uint64_t seed = 1;
  std::filesystem::path logFile;    ///< also append the log to this file when set
  std::filesystem::path script;     ///< play this automation script when set
  std::filesystem::path adsConfig;  ///< how the simulated ads SDK behaves; empty: its defaults
  bool adsDebug = false;            ///< the ads facade starts with DebugMode on
  /// Reload the content when its files change (app/content_watch.h); without it nothing is watched.
  bool watch = false;
  bool autoplay = false;              ///< let the bot play, after the script if there is one
  std::optional<int> autoplayLevels;  ///< levels the bot is to win; none: all
  double botSkill = 1.0;              ///< how well the bot plays, 0 to 1 (game/autoplay/autoplay_skill.h)
  bool autoplayResults = false;       ///< the bot prints each level's `[autoplay] result` line
  /// For tests of the quit watchdog only: frame N (from 0) never returns.
  std::optional<std::int64_t> debugHangFrame;

  // --- The window's ---
  glm::ivec2 windowSize{1280, 720};  ///< in points
  bool fullscreen = false;
  /// Write the last frame to this PNG file, then quit (frames step the fixed frameSeconds).
  std::filesystem::path screenshot;
  /// Write the session's inputs to this script file when the run ends.
  std::filesystem::path record;
  /// Start with the inspector shown (F1 shows and hides it in any window session).
  bool inspector = false;
};

}  // namespace app
