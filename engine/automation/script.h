#pragma once
// Script: a parsed automation script, one command per line. `#` starts a comment and blank lines are
// skipped; words are separated by spaces, and a word with spaces is written in double quotes
// ("Level 3 Button", with \" and \\ inside). JSON values (the last word of `send` and `set`) run to the
// end of the line.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/automation/script_extensions.h"

namespace engine::input {
class Input;
}

namespace engine::automation {

/// What a command does. Each built-in kind's name and words are in script.cpp's table of commands, what it
/// does in README.md's "Scripted runs".
enum class CommandKind {
  Frames,
  Wait,  // real (unscaled) seconds
  UntilScene,
  Click,
  Key,
  Button,
  Axis,
  Stick,        // an on-screen stick, held until changed
  Touchpad,     // an on-screen touchpad's axes, held until changed
  TouchButton,  // an on-screen button
  Focus,
  Quit,
  Inspect,
  InspectAsset,
  List,
  Send,
  Set,
  Extension,  // a command the host added (ScriptExtensions), named in `extension`
  FrameTime,  // `dt`: the duration of every following frame (recorded sessions pin it)
  Screen,     // the screen size in pixels that canvases scale to
  ClickAt,    // a click at a screen point in pixels, lower-left origin, y up
  // what overlaps, overflows, sticks off-screen or is too small to touch
  LayoutCheck,
  WaitReload,  // wall seconds until the host's content watcher reloads or refuses the content
};

enum class PressAction { Down, Up, Tap };

struct Command {
  CommandKind kind = CommandKind::Frames;
  /// 1-based line in the script file.
  int line = 0;
  /// The words after the command name (names, types, fields), without quotes.
  std::vector<std::string> words;
  std::int64_t count = 0;
  double seconds = 0.0;
  float value = 0.0f;
  /// The second value of `stick` and `touchpad`.
  float value2 = 0.0f;
  int key = 0;
  PressAction press = PressAction::Tap;
  bool flag = false;
  /// The JSON value of `send` (null when absent) and `set`.
  nlohmann::json json;
  /// The name of an Extension command.
  std::string extension;
};

struct Script {
  std::string file;
  std::vector<Command> commands;
};

/// The usage line of every built-in command, as its errors quote it ("until-scene NAME [SECONDS]"): the
/// command's name, then its words. The commands of ScriptExtensions are not among them.
std::vector<std::string> BuiltInCommandUsages();

/// Parses `text`; on the first malformed line returns nothing and sets `error` to
/// "<file>:<line>: <what is wrong>".
/// Commands of `extensions` (when given) are known too and checked with their own checks. `button` and
/// `axis` take the names `input`'s bindings know (Input::IsButtonName, IsAxisName); without an input,
/// none.
std::optional<Script> ParseScript(std::string_view text, const std::string& file, std::string& error,
                                  const ScriptExtensions* extensions = nullptr, const input::Input* input = nullptr);
/// Reads and parses a script file, as ParseScript; a file that cannot be read is an error too.
std::optional<Script> LoadScript(const std::filesystem::path& path, std::string& error,
                                 const ScriptExtensions* extensions = nullptr, const input::Input* input = nullptr);

}  // namespace engine::automation
