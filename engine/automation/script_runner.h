#pragma once
// ScriptRunner: plays a Script against a running game, one frame boundary at a time. The app calls
// BeforeFrame before every frame; commands apply there in order until one asks for frames to run
// (frames, wait, until-scene, a tap). The runner's own lines start with "[script]"; inspection lines
// with "[inspect]" and "[list]".

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/automation/game_probe.h"
#include "engine/automation/script.h"
#include "engine/ui/layout_check.h"

namespace engine {
class Runtime;
}
namespace engine::input {
class Input;
class OnScreenControl;
}  // namespace engine::input

namespace engine::automation {

enum class ScriptState {
  /// Run another frame, then call BeforeFrame again.
  Running,
  /// The script reached `quit` or its last line: quit the game as the application quits.
  Finished,
  /// A command failed in a way that fails the run (until-scene timed out): quit, then exit 1.
  Failed,
};

class ScriptRunner {
 public:
  /// `runtime`, `input`, `probe` and `extensions` (the commands the script was parsed with, when
  /// any) must outlive the runner.
  ScriptRunner(Script script, Runtime& runtime, input::Input& input, const GameProbe& probe,
               const ScriptExtensions* extensions = nullptr);

  ScriptState BeforeFrame();
  ScriptState State() const { return state_; }
  /// What `dt SECONDS` does: the run sets the duration of every following frame (a fixed-step clock's
  /// step). Without a handler `dt` is logged and ignored.
  void SetFrameTimeHandler(std::function<void(double seconds)> handler) { frameTime_ = std::move(handler); }
  /// The screen the host draws over the widgets now (a full-screen ad), laid out for the current screen
  /// size, or none while nothing is drawn over them.
  using OverlayScreenSource = std::function<std::optional<ui::OverlayScreen>()>;
  /// What `layout-check` checks while it is up, instead of the widgets under it. Without a source only
  /// the widgets are checked.
  void SetOverlayScreenSource(OverlayScreenSource source) { overlayScreen_ = std::move(source); }
  /// What `wait-reload` waits on: how many times the host has reloaded or refused its content so far,
  /// and the last of those outcomes in words.
  struct ReloadStatus {
    std::uint64_t outcomes = 0;
    std::string last;
  };
  using ReloadSource = std::function<ReloadStatus()>;
  /// Without a source, `wait-reload` fails the run at once (the content is not watched).
  void SetReloadSource(ReloadSource source) { reloads_ = std::move(source); }

 private:
  struct Waiting {
    enum class Kind { Frames, Seconds, Scene, Reload } kind = Kind::Frames;
    std::int64_t framesLeft = 0;
    double until = 0.0;
    std::string scene;
    /// `wait-reload`'s limit, in wall time.
    std::chrono::steady_clock::time_point deadline{};
  };
  struct Release {
    enum class Kind { Key, Button, TouchButton } kind = Kind::Key;
    int key = 0;
    std::string button;
  };

  /// True when the wait is over (and the next command may run).
  bool WaitOver();
  bool ReloadWaitOver();
  void Execute(const Command& command);
  void Press(const Command& command);
  /// The shown on-screen control named by the command, or null after saying why not.
  input::OnScreenControl* Control(const Command& command) const;
  /// `stick` and `touchpad`: holds the named control of type C at the command's X and Y.
  template <class C>
  void HoldControl(const Command& command, const char* kind);
  void Info(const std::string& line) const;
  void Error(const Command& command, const std::string& what) const;

  Script script_;
  Runtime& runtime_;
  input::Input& input_;
  const GameProbe& probe_;
  const ScriptExtensions* extensions_;
  std::size_t next_ = 0;
  std::optional<Waiting> waiting_;
  std::optional<Release> release_;
  ScriptState state_ = ScriptState::Running;
  std::function<void(double)> frameTime_;
  OverlayScreenSource overlayScreen_;
  ReloadSource reloads_;
  /// The reload outcomes an earlier `wait-reload` has reported: one that came before the wait began
  /// still ends the next wait.
  std::uint64_t reloadsSeen_ = 0;
};

}  // namespace engine::automation
