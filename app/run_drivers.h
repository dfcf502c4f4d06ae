#pragma once
// What plays a run besides the player, and what it prints, alike headless and in the window:
//   - LoadRunScript reads `--script` with the run's extra commands (one message and false when it
//     cannot be used);
//   - RunDrivers steps the script first and the autoplay bot from where the script ends;
//   - SceneAnnouncer prints `[arena] scene "NAME" (frame N)` whenever the active scene's name changes.

#include <filesystem>
#include <optional>
#include <string>

#include "app/run_options.h"
#include "engine/automation/game_probe.h"
#include "engine/automation/script.h"
#include "engine/automation/script_runner.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "game/autoplay/autoplay.h"

namespace app {

/// `script` stays empty when `path` is; false (after one line on stderr) when the file cannot be read
/// or is malformed. Its `button` and `axis` commands take the names `input`'s bindings know.
bool LoadRunScript(const std::filesystem::path& path, const engine::automation::ScriptExtensions& extensions,
                   const engine::input::Input& input, std::optional<engine::automation::Script>& script);

class RunDrivers {
 public:
  /// Everything passed must outlive the drivers. The bot plays when `options` asks for it, as it asks.
  RunDrivers(std::optional<engine::automation::Script> script, engine::Runtime& runtime, engine::input::Input& input,
             const engine::automation::GameProbe& probe, const engine::automation::ScriptExtensions* extensions,
             const RunOptions& options);

  engine::automation::ScriptRunner* Runner() { return runner_ ? &*runner_ : nullptr; }
  game::Autoplay* Bot() { return bot_ ? &*bot_ : nullptr; }
  const game::Autoplay* Bot() const { return bot_ ? &*bot_ : nullptr; }

  /// Sets this frame's inputs; false when the run ends before this frame: the script failed, or it
  /// finished with no bot to take over, or the bot is done.
  bool BeforeFrame();
  /// The script failed (an `until-scene` timed out) or the bot did not win every level it was asked to.
  bool Failed() const;

 private:
  std::optional<engine::automation::ScriptRunner> runner_;
  std::optional<game::Autoplay> bot_;
  bool scriptDone_ = true;
};

class SceneAnnouncer {
 public:
  void operator()(const engine::Runtime& runtime);

 private:
  std::string shown_;
};

}  // namespace app
