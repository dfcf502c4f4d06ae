/*
 * Plays a parsed script against a running game, through one BeforeFrame call ahead of each frame.
 * A call first releases what the last tap pressed, then executes commands until one starts a wait
 * or the script ends, so commands with no wait between them all act before the same frame. Execute
 * starts a wait by filling waiting_, and WaitOver decides on each pass whether the script may go
 * on. Most problems are only logged and the script continues; a wait that runs out of time, or a
 * `wait-reload` with nothing to watch, ends the run as Failed.
 */
#include "engine/automation/script_runner.h"

#include <fmt/format.h>

#include <thread>

#include "engine/automation/click.h"
#include "engine/automation/layout_report.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/input/on_screen_control.h"
#include "engine/ui/canvas.h"
#include "engine/ui/hit_test.h"

namespace engine::automation {
namespace {

// Real seconds are summed from float frame times; allow for their rounding.
constexpr double kTimeEpsilon = 1e-6;
// How long a frame of `wait-reload` sleeps: well under the content watcher's own scan interval.
constexpr std::chrono::milliseconds kReloadPollInterval{5};

MessageArg ToMessageArg(const nlohmann::json& value, Runtime& runtime) {
  // A `send` without a VALUE arrives here as null and passes a default MessageArg.
  if (value.is_null()) return {};
  if (value.is_boolean()) return value.get<bool>();
  // Has to come before the is_number test, which is true for integers too and would turn 3 into
  // 3.0f.
  if (value.is_number_integer()) {
    const auto i = value.get<std::int64_t>();
    // A whole number outside the range of int goes as a float and may be rounded: 3000000001
    // arrives as 3000000000.
    if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max()) return static_cast<int>(i);
    return static_cast<float>(i);
  }
  if (value.is_number()) return value.get<float>();
  if (value.is_string()) return value.get<std::string>();
  if (value.is_object() && value.size() == 1 && value.contains("object") && value["object"].is_string())
    return Ref<SceneObject>(runtime.Find(value["object"].get<std::string>()));
  // BeforeFrame catches this and logs it against the command's line, and the script goes on with
  // the next one.
  throw std::invalid_argument("the argument must be null, a bool, a number, a string or {\"object\": NAME}");
}

}  // namespace

ScriptRunner::ScriptRunner(Script script, Runtime& runtime, input::Input& input, const GameProbe& probe,
                           const ScriptExtensions* extensions)
    : script_(std::move(script)), runtime_(runtime), input_(input), probe_(probe), extensions_(extensions) {}

void ScriptRunner::Info(const std::string& line) const { runtime_.GetLog().Info(line); }

// Only writes to the log. A caller that wants the run to end sets state_ itself.
void ScriptRunner::Error(const Command& command, const std::string& what) const {
  runtime_.GetLog().Error(fmt::format("[script] {}:{}: {}", script_.file, command.line, what));
}

ScriptState ScriptRunner::BeforeFrame() {
  if (state_ != ScriptState::Running) return state_;
  // Comes before the wait is checked, so a tapped key or button is already up when the next
  // command runs.
  if (release_) {
    if (release_->kind == Release::Kind::Key) {
      input_.SetKey(static_cast<input::Key>(release_->key), false);
    } else if (release_->kind == Release::Kind::Button) {
      input_.SetButton(release_->button, false);
    } else if (auto* button = dynamic_cast<input::OnScreenButton*>(input_.FindControl(release_->button))) {
      // The button is looked up again by name instead of being kept as a pointer, so one that has
      // gone away during the frame is simply skipped.
      button->SetPressed(false);
    }
    release_.reset();
  }
  while (state_ == ScriptState::Running) {
    if (waiting_) {
      if (!WaitOver()) return state_;
      waiting_.reset();
      continue;
    }
    if (next_ >= script_.commands.size()) {
      state_ = ScriptState::Finished;
      break;
    }
    // next_ moves on before the command runs. A command that throws is therefore not tried again,
    // and during a wait next_ - 1 is the command that started it.
    const Command& command = script_.commands[next_++];
    try {
      Execute(command);
    } catch (const std::exception& e) {
      // A command that meets a missing reference (a click whose action lost its target) ends there.
      Error(command, e.what());
    }
  }
  return state_;
}

bool ScriptRunner::WaitOver() {
  const Time& time = runtime_.GetTime();
  switch (waiting_->kind) {
    case Waiting::Kind::Frames:
      // With `frames 2`, the call that starts the wait takes the count to 1, the next call takes
      // it to 0, and the third finds 0 and goes on, so exactly two frames run. `frames 0` is over
      // at once.
      if (waiting_->framesLeft <= 0) return true;
      --waiting_->framesLeft;
      return false;
    case Waiting::Kind::Seconds: return time.unscaledTime + kTimeEpsilon >= waiting_->until;
    case Waiting::Kind::Scene:
      // Tested before the time limit, so a scene that is already active needs no frame, and one
      // that arrives just as the time runs out still counts.
      if (runtime_.ActiveScene().Name() == waiting_->scene) return true;
      if (time.unscaledTime + kTimeEpsilon >= waiting_->until) {
        // The command waited on is the last one started.
        Error(script_.commands[next_ - 1], fmt::format("until-scene {}: still in \"{}\" after the time allowed",
                                                       waiting_->scene, runtime_.ActiveScene().Name()));
        // BeforeFrame returns state_ when a wait is not over, so setting Failed and returning
        // false hands the failure to the caller in this same call.
        state_ = ScriptState::Failed;
      }
      return false;
    case Waiting::Kind::Reload: return ReloadWaitOver();
  }
  return true;
}

bool ScriptRunner::ReloadWaitOver() {
  const Command& command = script_.commands[next_ - 1];
  // Execute starts this wait only when reloads_ is set, so it can be called without a check.
  const ReloadStatus status = reloads_();
  // reloadsSeen_ is not reset when a wait starts. An outcome that came in after the previous
  // `wait-reload` ended satisfies this one at once, and several that came in together count as
  // one.
  if (status.outcomes > reloadsSeen_) {
    reloadsSeen_ = status.outcomes;
    Info(fmt::format("[script] wait-reload: {}", status.last));
    return true;
  }
  if (std::chrono::steady_clock::now() >= waiting_->deadline) {
    Error(command, fmt::format("wait-reload: the content was neither reloaded nor refused within {} s of wall time",
                               command.seconds));
    state_ = ScriptState::Failed;
    return false;
  }
  // The wait is in wall time: a headless run need not spin through thousands of frames meanwhile.
  std::this_thread::sleep_for(kReloadPollInterval);
  return false;
}

// Indexes command.words without checking its size, relying on the parser to have enforced the word
// counts of each command's usage.
void ScriptRunner::Execute(const Command& command) {
  const Time& time = runtime_.GetTime();
  switch (command.kind) {
    case CommandKind::Frames: waiting_ = Waiting{Waiting::Kind::Frames, command.count, 0.0, {}}; break;
    case CommandKind::Wait:
      // The end is stored as a moment on the unscaled clock, so nothing has to be added up from
      // frame to frame.
      waiting_ = Waiting{Waiting::Kind::Seconds, 0, time.unscaledTime + command.seconds, {}};
      break;
    case CommandKind::UntilScene:
      waiting_ = Waiting{Waiting::Kind::Scene, 0, time.unscaledTime + command.seconds, command.words[0]};
      break;
    case CommandKind::WaitReload:
      // Without a status source no outcome could ever arrive, so the run fails now instead of
      // sitting out the whole time limit.
      if (!reloads_) {
        Error(command, "wait-reload: this run does not watch its content (--watch)");
        state_ = ScriptState::Failed;
        break;
      }
      // The deadline needs the explicit cast because a duration in fractional seconds does not
      // convert by itself to the clock's whole ticks.
      waiting_ =
          Waiting{Waiting::Kind::Reload,
                  0,
                  0.0,
                  {},
                  std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                         std::chrono::duration<double>(command.seconds))};
      break;
    case CommandKind::Click: {
      const std::string& name = command.words[0];
      SceneObject* object = probe_.FindObject(name);
      // An empty reason means the click landed. A missing object or a refused click is only noted
      // in the log, and the script goes on.
      const std::string why = object ? ClickObject(*object) : "no object with this name";
      if (!why.empty()) Info(fmt::format("[script] click {}: {}", name, why));
      break;
    }
    case CommandKind::Key:
    case CommandKind::Button: Press(command); break;
    case CommandKind::Axis: input_.SetAxis(command.words[0], command.value); break;
    // The on-screen controls are played by touch: they show as a finger on them would make them.
    case CommandKind::Stick:
      input_.NoteDevice(input::InputDevice::Touch);
      HoldControl<input::OnScreenStick>(command, "stick");
      break;
    case CommandKind::Touchpad:
      input_.NoteDevice(input::InputDevice::Touch);
      HoldControl<input::OnScreenTouchpad>(command, "touchpad");
      break;
    case CommandKind::TouchButton:
      input_.NoteDevice(input::InputDevice::Touch);
      Press(command);
      break;
    case CommandKind::Focus: runtime_.SetFocus(command.flag); break;
    // Leaving the Running state ends the loop in BeforeFrame, so commands after `quit` are not
    // run.
    case CommandKind::Quit: state_ = ScriptState::Finished; break;
    case CommandKind::Inspect: {
      SceneObject* object = probe_.FindObject(command.words[0]);
      if (!object) {
        Error(command, fmt::format("inspect {}: no object with this name", command.words[0]));
        break;
      }
      const std::string type = command.words.size() > 1 ? command.words[1] : std::string();
      auto lines = probe_.ObjectLines(*object, type);
      if (lines.empty()) Error(command, fmt::format("inspect {}: it has no {} component", command.words[0], type));
      for (const std::string& line : lines) Info(line);
      break;
    }
    case CommandKind::InspectAsset: {
      nlohmann::json asset = probe_.Asset(command.words[0]);
      if (asset.is_null()) {
        Error(command, fmt::format("inspect-asset {}: no data asset with this path", command.words[0]));
      } else {
        Info(fmt::format("[inspect] {} {}", command.words[0], asset.dump()));
      }
      break;
    }
    case CommandKind::List:
      for (const std::string& line : probe_.ListLines(command.words.empty() ? "" : command.words[0])) Info(line);
      break;
    case CommandKind::Send: {
      SceneObject* object = probe_.FindObject(command.words[0]);
      if (!object) {
        Error(command, fmt::format("send {}: no object with this name", command.words[0]));
        break;
      }
      object->SendMessage(command.words[1], ToMessageArg(command.json, runtime_));
      break;
    }
    case CommandKind::Set: {
      SceneObject* object = probe_.FindObject(command.words[0]);
      // As with clicks and extension handlers, an empty string means success.
      const std::string error = object ? probe_.SetField(*object, command.words[1], command.words[2], command.json)
                                       : "no object with this name";
      if (!error.empty())
        Error(command, fmt::format("set {} {} {}: {}", command.words[0], command.words[1], command.words[2], error));
      break;
    }
    case CommandKind::Extension: {
      // Looked up again by name in the extensions given to this runner, which need not be the ones
      // the script was parsed with. A command registered without a handler does nothing and counts
      // as a success.
      const ScriptExtensions::Command* extension = extensions_ ? extensions_->Find(command.extension) : nullptr;
      const std::string error = !extension       ? std::string("no such command here")
                                : extension->run ? extension->run(command.words)
                                                 : std::string();
      if (!error.empty()) Error(command, fmt::format("{}: {}", command.extension, error));
      break;
    }
    case CommandKind::FrameTime:
      if (frameTime_) {
        frameTime_(command.seconds);
      } else {
        Info(fmt::format("[script] dt {}: this run keeps its own frame time", command.words[0]));
      }
      break;
    case CommandKind::Screen: runtime_.SetScreenSize({command.value, command.value2}); break;
    case CommandKind::ClickAt:
      // As the window's hit test: past the on-screen controls while they are hidden.
      if (!ui::ClickAt(runtime_, {command.value, command.value2},
                       [this](const SceneObject& object) { return input_.HidesFromScreen(object); }))
        Info(fmt::format("[script] click-at {} {}: nothing there took the click", command.words[0], command.words[1]));
      break;
    case CommandKind::LayoutCheck: {
      // The local copy keeps the overlay alive while LayoutReport reads it through a pointer. With
      // no provider, or no screen up, the pointer is null.
      const std::optional<ui::OverlayScreen> overlay = overlayScreen_ ? overlayScreen_() : std::nullopt;
      for (const std::string& line : LayoutReport(runtime_, overlay ? &*overlay : nullptr)) Info(line);
      break;
    }
  }
}

template <class Control>
void ScriptRunner::HoldControl(const Command& command, const char* kind) {
  // Control has already logged a name that is not shown. The second lookup below tells that case
  // from a control of the wrong type, so each mistake gives a single message.
  if (auto* control = dynamic_cast<Control*>(this->Control(command))) {
    control->SetValue({command.value, command.value2});
  } else if (input_.FindControl(command.words[0])) {
    Info(fmt::format("[script] {} {}: it is not a {}", kind, command.words[0], kind));
  }
}

// Returns null after logging that nothing was found, so callers can stop without a message of
// their own.
input::OnScreenControl* ScriptRunner::Control(const Command& command) const {
  input::OnScreenControl* control = input_.FindControl(command.words[0]);
  if (!control)
    Info(fmt::format("[script] {} {}: no on-screen control with this name is shown",
                     command.kind == CommandKind::Stick      ? "stick"
                     : command.kind == CommandKind::Touchpad ? "touchpad"
                                                             : "touch-button",
                     command.words[0]));
  return control;
}

// Shared by `key`, `button` and `touch-button`. `touch` is set only for the last of these, and a
// control that is missing or is not a button returns before anything is pressed.
void ScriptRunner::Press(const Command& command) {
  const bool key = command.kind == CommandKind::Key;
  input::OnScreenButton* touch = nullptr;
  if (command.kind == CommandKind::TouchButton) {
    input::OnScreenControl* control = Control(command);
    if (!control) return;
    touch = dynamic_cast<input::OnScreenButton*>(control);
    if (!touch) {
      Info(fmt::format("[script] touch-button {}: it is not a button", command.words[0]));
      return;
    }
  }
  auto apply = [&](bool down) {
    if (touch) {
      touch->SetPressed(down);
    } else if (key) {
      input_.SetKey(static_cast<input::Key>(command.key), down);
    } else {
      input_.SetButton(command.words[0], down);
    }
  };
  switch (command.press) {
    case PressAction::Down: apply(true); break;
    case PressAction::Up: apply(false); break;
    case PressAction::Tap:
      // Held for exactly the next frame, released before the one after.
      apply(true);
      release_ = touch ? Release{Release::Kind::TouchButton, 0, command.words[0]}
                 : key ? Release{Release::Kind::Key, command.key, {}}
                       : Release{Release::Kind::Button, 0, command.words[0]};
      // This wait holds back the following commands until BeforeFrame has done the release, so
      // release_ never needs room for more than one tap.
      waiting_ = Waiting{Waiting::Kind::Frames, 1, 0.0, {}};
      break;
  }
}

}  // namespace engine::automation
