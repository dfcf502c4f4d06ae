#pragma once
// Session: one run of the game, whatever shows it. It owns what a run is set up from, in the order it
// is made and the reverse order it goes: the simulated ads SDK, the log, content, font and platform,
// the clock, the engine modules (input with the content's bindings), the script (whose button and
// axis names are the bindings'), the runtime, the pause shortcut (what the bindings' pause keys and
// controller buttons click, from the window or the script alike), the game probe and the drivers
// (script and bot). Run steps the game
// through a front end until the game quits, the frames run out, the script ends (with no bot to take over) or the bot
// is done, then quits the way the application quits, so progress is saved, and returns the exit code.
//
//   int code = 0;
//   std::unique_ptr<Session> session = Session::Create(options, code);
//   if (!session) return code;   // the reason is on stderr
//   HeadlessFrontEnd headless(options);
//   return session->Run(headless);
//
// Nothing here is shared between sessions: several can run side by side, each on its own thread.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "app/ads_setup.h"
#include "app/content_watch.h"
#include "app/front_end.h"
#include "app/game_setup.h"
#include "app/run_drivers.h"
#include "app/run_options.h"
#include "app/runtime_modules.h"
#include "engine/automation/game_probe.h"
#include "engine/automation/pause_shortcut.h"
#include "engine/core/clock.h"
#include "engine/core/data_folder_lock.h"
#include "engine/core/runtime.h"
#include "game/state/save_report.h"

namespace app {

class Session {
 public:
  /// Null, after one line on stderr per problem, when the data folder is in use by another game (the
  /// first check, before anything is loaded), or the ads configuration, a file the run is to write,
  /// the log file, the content, the font, the data folder or the script cannot be used;
  /// `exitCode` is then 2 for a bad script or output file and 1 otherwise.
  static std::unique_ptr<Session> Create(const RunOptions& options, int& exitCode);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session();

  /// Plays the session through `frontEnd` and quits. Returns 0; 1 when the front end cannot run, the
  /// start-up scene cannot be built, the final save failed, the script failed, the bot did not win
  /// every level it was asked to, or the front end failed at what it was asked (a screenshot, say).
  /// Call once.
  int Run(FrontEnd& frontEnd);

  const RunOptions& Options() const { return options_; }
  engine::Runtime& GetRuntime() { return *runtime_; }
  engine::input::Input& GetInput() { return modules_->input; }
  engine::Log& GetLog() { return game_->log; }
  engine::DesktopPlatform& GetPlatform() { return *game_->platform; }
  AdsSetup& Ads() { return *ads_; }
  engine::automation::PauseShortcut& Pause() { return *pause_; }
  const engine::automation::GameProbe& Probe() const { return *probe_; }
  /// The content watch of a `--watch` run; null otherwise.
  const ContentWatch* Watch() const { return watch_.get(); }
  RunDrivers& Drivers() { return *drivers_; }
  const RunDrivers& Drivers() const { return *drivers_; }
  /// Frames run so far.
  std::int64_t Frame() const { return frame_; }
  /// When the first frame began (after the start-up scene was built), on the steady clock.
  std::chrono::steady_clock::time_point Started() const { return started_; }

 private:
  explicit Session(const RunOptions& options);

  RunOptions options_;
  /// Taken first and let go last: no other game uses the data folder while this one may write there.
  std::unique_ptr<engine::DataFolderLock> dataLock_;
  // The simulated SDK and the modules outlive the runtime: its last objects still reach them as they go.
  std::unique_ptr<AdsSetup> ads_;
  std::unique_ptr<GameSetup> game_;
  engine::FixedStepClock clock_;
  /// A recorded window session pins each frame's duration (the script's `dt`).
  std::optional<double> pinnedSeconds_;
  game::SaveReport saves_;
  std::unique_ptr<RuntimeModules> modules_;
  std::unique_ptr<engine::Runtime> runtime_;
  std::unique_ptr<engine::automation::PauseShortcut> pause_;
  std::unique_ptr<engine::automation::GameProbe> probe_;
  std::unique_ptr<RunDrivers> drivers_;
  std::unique_ptr<ContentWatch> watch_;
  SceneAnnouncer announceScene_;
  std::int64_t frame_ = 0;
  std::chrono::steady_clock::time_point started_;
};

}  // namespace app
