/*
 * Turns script text into a list of typed commands without running any of them. LoadScript vets the
 * path and size and reads the bytes; ParseScript splits them into lines and passes each to
 * ParseLine, which looks the first word up in the built-in table and then among the host's
 * extensions. A table row's usage text doubles as its word-count rule, and its parse function, if
 * it has one, fills in the Command's values. Helpers report a bad word by throwing LineError,
 * which ParseScript catches, so the first bad line rejects the whole script.
 */
#include "engine/automation/script.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/core/clock.h"
#include "engine/input/input.h"
#include "engine/input/key.h"

namespace engine::automation {
namespace {

// Scripts are written by hand; anything longer is not one.
constexpr std::uintmax_t kMaxScriptBytes = 4u << 20;
constexpr double kDefaultUntilSeconds = 30.0;
constexpr double kDefaultReloadSeconds = 10.0;

// The message holds no position; ParseScript puts the file and line in front of it.
class LineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Reads one word at `pos` (quoted or bare); returns false at the end of the line.
bool NextWord(std::string_view line, std::size_t& pos, std::string& word) {
  while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
  if (pos >= line.size()) return false;
  word.clear();
  // A bare word ends only at a blank, so a quote inside it is an ordinary character: a"b is one
  // word of three characters.
  if (line[pos] != '"') {
    while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t') word += line[pos++];
    return true;
  }
  ++pos;
  while (pos < line.size() && line[pos] != '"') {
    // A backslash escapes only a quote or another backslash. Before any other character it stays
    // in the word, so "a\n" reads as three characters: a, backslash, n.
    if (line[pos] == '\\' && pos + 1 < line.size() && (line[pos + 1] == '"' || line[pos + 1] == '\\')) ++pos;
    word += line[pos++];
  }
  if (pos >= line.size()) throw LineError("a quoted word has no closing quote");
  // Stepping past the closing quote ends the word even when no blank follows, so "a"b reads as two
  // words. An empty pair of quotes gives an empty word, which still counts as one.
  ++pos;
  return true;
}

// Removing \r as well lets scripts with Windows line endings parse the same way.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

std::int64_t ParseCount(const std::string& word, const char* what) {
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  // from_chars stops at the first character it cannot use, so comparing `end` is what rejects 12x.
  // A number too large for 64 bits comes back as an error code.
  if (ec != std::errc() || end != word.data() + word.size() || value < 0)
    throw LineError(fmt::format("{} must be a whole number of 0 or more, not '{}'", what, word));
  return value;
}

double ParseNumber(const std::string& word, const char* what, double min, double max) {
  double value = 0.0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  // from_chars also accepts "inf" and "nan". A NaN would slip through the range test, because both
  // comparisons with it are false, so isfinite has to reject it.
  if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value) || value < min || value > max)
    throw LineError(fmt::format("{} must be a number from {} to {}, not '{}'", what, min, max, word));
  return value;
}

PressAction ParsePress(const std::string& word) {
  if (word == "down") return PressAction::Down;
  if (word == "up") return PressAction::Up;
  if (word == "tap") return PressAction::Tap;
  throw LineError(fmt::format("expected down, up or tap, not '{}'", word));
}

nlohmann::json ParseJson(std::string_view text) {
  // With exceptions turned off, malformed text gives a discarded value instead of a throw. It has
  // to become a LineError, the one exception type ParseScript catches.
  nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
  if (value.is_discarded()) throw LineError(fmt::format("'{}' is not a JSON value", text));
  return value;
}

// The two numbers of `stick`, `touchpad`, `screen` and `click-at`.
void ParsePoint(Command& command, std::size_t first, double min, double max, const char* x = "X", const char* y = "Y") {
  command.value = static_cast<float>(ParseNumber(command.words[first], x, min, max));
  command.value2 = static_cast<float>(ParseNumber(command.words[first + 1], y, min, max));
}

// A built-in command: its name, its words and how they become a Command's values. `arguments` is the
// usage line after the name, and it also gives the word counts: a word in brackets may be left out, and
// with `jsonTail` the last word is a JSON value that runs to the end of the line.
struct CommandSyntax {
  std::string_view name;
  CommandKind kind;
  std::string_view arguments;
  bool jsonTail = false;
  // Runs once the number of words is right; throws LineError for a word that is wrong. `input` names the
  // buttons and axes the bindings know (null: none).
  void (*parse)(Command& command, const input::Input* input) = nullptr;
};

// In the order of README.md's "Scripted runs" table.
constexpr CommandSyntax kCommands[] = {
    {"frames", CommandKind::Frames, "N", false,
     [](Command& c, const input::Input*) { c.count = ParseCount(c.words[0], "N"); }},
    {"wait", CommandKind::Wait, "SECONDS", false,
     [](Command& c, const input::Input*) { c.seconds = ParseNumber(c.words[0], "SECONDS", 0.0, 1e6); }},
    {"until-scene", CommandKind::UntilScene, "NAME [SECONDS]", false,
     [](Command& c, const input::Input*) {
       c.seconds = c.words.size() == 2 ? ParseNumber(c.words[1], "SECONDS", 0.0, 1e6) : kDefaultUntilSeconds;
     }},
    {"wait-reload", CommandKind::WaitReload, "[SECONDS]", false,
     [](Command& c, const input::Input*) {
       c.seconds = c.words.size() == 1 ? ParseNumber(c.words[0], "SECONDS", 0.0, 1e6) : kDefaultReloadSeconds;
     }},
    {"click", CommandKind::Click, "NAME"},
    {"key", CommandKind::Key, "KEY down|up|tap", false,
     [](Command& c, const input::Input*) {
       auto key = input::KeyFromName(c.words[0]);
       if (!key) throw LineError(fmt::format("no key named '{}'", c.words[0]));
       // Command keeps the key as a plain int; ScriptRunner casts it back to input::Key when it
       // runs the command.
       c.key = static_cast<int>(*key);
       c.press = ParsePress(c.words[1]);
     }},
    {"button", CommandKind::Button, "NAME down|up|tap", false,
     [](Command& c, const input::Input* input) {
       if (!input || !input->IsButtonName(c.words[0])) throw LineError(fmt::format("no button named '{}'", c.words[0]));
       c.press = ParsePress(c.words[1]);
     }},
    {"axis", CommandKind::Axis, "NAME VALUE", false,
     [](Command& c, const input::Input* input) {
       if (!input || !input->IsAxisName(c.words[0])) throw LineError(fmt::format("no axis named '{}'", c.words[0]));
       c.value = static_cast<float>(ParseNumber(c.words[1], "VALUE", -1.0, 1.0));
     }},
    {"stick", CommandKind::Stick, "NAME X Y", false,
     [](Command& c, const input::Input*) { ParsePoint(c, 1, -1.0, 1.0); }},
    {"touchpad", CommandKind::Touchpad, "NAME X Y", false,
     [](Command& c, const input::Input*) { ParsePoint(c, 1, -1e6, 1e6); }},
    {"touch-button", CommandKind::TouchButton, "NAME down|up|tap", false,
     [](Command& c, const input::Input*) { c.press = ParsePress(c.words[1]); }},
    {"focus", CommandKind::Focus, "lost|gained", false,
     [](Command& c, const input::Input*) {
       if (c.words[0] != "lost" && c.words[0] != "gained")
         throw LineError(fmt::format("expected lost or gained, not '{}'", c.words[0]));
       c.flag = c.words[0] == "gained";
     }},
    {"quit", CommandKind::Quit, ""},
    {"dt", CommandKind::FrameTime, "SECONDS", false,
     [](Command& c, const input::Input*) {
       c.seconds = ParseNumber(c.words[0], "SECONDS", kMinFrameSeconds, kMaxFrameSeconds);
     }},
    {"screen", CommandKind::Screen, "W H", false,
     [](Command& c, const input::Input*) { ParsePoint(c, 0, 1.0, 65536.0, "W", "H"); }},
    {"click-at", CommandKind::ClickAt, "X Y", false,
     [](Command& c, const input::Input*) { ParsePoint(c, 0, -1e6, 1e6); }},
    {"layout-check", CommandKind::LayoutCheck, ""},
    {"inspect", CommandKind::Inspect, "NAME [TYPE]"},
    {"inspect-asset", CommandKind::InspectAsset, "PATH"},
    {"list", CommandKind::List, "[TYPE]"},
    {"send", CommandKind::Send, "NAME METHOD [VALUE]", true},
    {"set", CommandKind::Set, "NAME TYPE FIELD VALUE", true},
};

const CommandSyntax* FindCommand(std::string_view name) {
  for (const CommandSyntax& syntax : kCommands)
    if (syntax.name == name) return &syntax;
  return nullptr;
}

std::string Usage(const CommandSyntax& syntax) {
  return syntax.arguments.empty() ? std::string(syntax.name) : fmt::format("{} {}", syntax.name, syntax.arguments);
}

// How many plain words a command takes. A JSON tail is not among them; tailRequired says whether
// it must be there.
struct WordCounts {
  std::size_t min = 0;
  std::size_t max = 0;
  bool tailRequired = false;
};

// Counts the words of the usage text, taking one that starts with a bracket as optional. "NAME
// [SECONDS]" gives min 1 and max 2. With a JSON tail the last word is taken out again: "NAME
// METHOD [VALUE]" goes from 2 and 3 to 2 and 2 with the tail optional, and "NAME TYPE FIELD VALUE"
// from 4 and 4 to 3 and 3 with the tail required.
WordCounts CountWords(const CommandSyntax& syntax) {
  WordCounts counts;
  bool lastOptional = false;
  const std::string_view arguments = syntax.arguments;
  std::size_t pos = 0;
  while (pos < arguments.size()) {
    lastOptional = arguments[pos] == '[';
    ++counts.max;
    if (!lastOptional) ++counts.min;
    // After the last word find returns npos, and the clamp puts `pos` just past the end. Adding 1
    // to npos itself would wrap to 0 and start the count over without end.
    pos = std::min(arguments.find(' ', pos), arguments.size()) + 1;
  }
  if (syntax.jsonTail) {
    --counts.max;
    if (!lastOptional) --counts.min;
    counts.tailRequired = !lastOptional;
  }
  return counts;
}

// Expects a trimmed line that is not empty, as ParseScript passes it, so the first NextWord always
// finds a verb.
Command ParseLine(std::string_view line, const ScriptExtensions* extensions, const input::Input* input) {
  std::size_t pos = 0;
  std::string verb;
  NextWord(line, pos, verb);
  Command command;
  // Reads up to `limit` words; what is left of the line is a JSON value's text.
  auto readWords = [&](std::size_t limit) {
    std::string word;
    while (command.words.size() < limit && NextWord(line, pos, word)) command.words.push_back(word);
    return Trim(line.substr(std::min(pos, line.size())));
  };

  if (const CommandSyntax* syntax = FindCommand(verb)) {
    command.kind = syntax->kind;
    const WordCounts counts = CountWords(*syntax);
    // Without a JSON tail every word is read, so a surplus one shows up in the count. With a tail,
    // reading stops at the maximum, which leaves the JSON text with its own spaces and quotes
    // untouched.
    const std::string_view rest = readWords(syntax->jsonTail ? counts.max : std::numeric_limits<std::size_t>::max());
    if (command.words.size() < counts.min || command.words.size() > counts.max || (counts.tailRequired && rest.empty()))
      throw LineError(fmt::format("usage: {}", Usage(*syntax)));
    // A tail that was left out becomes JSON null, so `send` without a VALUE and `send` with the
    // value null parse alike.
    if (syntax->jsonTail) command.json = rest.empty() ? nlohmann::json() : ParseJson(rest);
    // Must stay after the count check, because the parse functions index `words` without looking
    // at its size. Rows without a function, such as `click`, need nothing beyond their words.
    if (syntax->parse) syntax->parse(command, input);
  } else if (const ScriptExtensions::Command* extension = extensions ? extensions->Find(verb) : nullptr) {
    command.kind = CommandKind::Extension;
    command.extension = verb;
    readWords(std::numeric_limits<std::size_t>::max());
    // A command registered without a check accepts whatever words it gets. Calling an empty
    // std::function would throw an exception that ParseScript does not catch.
    if (extension->check)
      if (std::string wrong = extension->check(command.words); !wrong.empty()) throw LineError(wrong);
  } else {
    throw LineError(fmt::format("unknown command '{}'", verb));
  }
  return command;
}

// What a path that is not a regular file is, as a message says it ("is a folder").
const char* FileTypeName(std::filesystem::file_type type) {
  switch (type) {
    case std::filesystem::file_type::directory: return "a folder";
    case std::filesystem::file_type::fifo: return "a FIFO (named pipe)";
    case std::filesystem::file_type::socket: return "a socket";
    case std::filesystem::file_type::character: return "a character device";
    case std::filesystem::file_type::block: return "a block device";
    default: return "not a regular file";
  }
}

}  // namespace

std::vector<std::string> BuiltInCommandUsages() {
  std::vector<std::string> usages;
  for (const CommandSyntax& syntax : kCommands) usages.push_back(Usage(syntax));
  return usages;
}

std::optional<Script> ParseScript(std::string_view text, const std::string& file, std::string& error,
                                  const ScriptExtensions* extensions, const input::Input* input) {
  Script script{file, {}};
  int lineNumber = 0;
  std::size_t start = 0;
  // The comparison includes the end so that text after the last newline gets its pass, even when
  // it is empty. For "quit\n" the first pass leaves `start` at 5, the text's size; the second sees
  // an empty line and moves it to 6, which ends the loop.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = Trim(text.substr(start, end - start));
    ++lineNumber;
    start = end + 1;
    // Only a # that opens the trimmed line makes a comment; further along it is part of a word.
    // Skipped lines have been counted already, so later line numbers stay right.
    if (line.empty() || line.front() == '#') continue;
    if (line.find('\0') != std::string_view::npos) {
      error = fmt::format("{}:{}: the line holds a NUL byte", file, lineNumber);
      return std::nullopt;
    }
    try {
      Command command = ParseLine(line, extensions, input);
      // Kept so that errors raised while the script runs can name the line too.
      command.line = lineNumber;
      script.commands.push_back(std::move(command));
    } catch (const LineError& e) {
      error = fmt::format("{}:{}: {}", file, lineNumber, e.what());
      return std::nullopt;
    }
  }
  return script;
}

std::optional<Script> LoadScript(const std::filesystem::path& path, std::string& error,
                                 const ScriptExtensions* extensions, const input::Input* input) {
  std::error_code ec;
  // The type is checked before opening because reading a FIFO or a device could block or never
  // end. Symbolic links are followed, and a query that fails gives `none`, which is reported like
  // a missing file.
  const std::filesystem::file_type type = std::filesystem::status(path, ec).type();
  if (type != std::filesystem::file_type::regular) {
    error = type == std::filesystem::file_type::not_found || type == std::filesystem::file_type::none
                ? fmt::format("{}: no such script file", path.string())
                : fmt::format("{}: is {}, not a script file", path.string(), FileTypeName(type));
    return std::nullopt;
  }
  // When the size cannot be read, file_size returns the largest uintmax_t, so that file is refused
  // here as well.
  if (std::filesystem::file_size(path, ec) > kMaxScriptBytes) {
    error = fmt::format("{}: the script is larger than {} bytes", path.string(), kMaxScriptBytes);
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // A file that could not be opened leaves the stream failed without being at its end, which this
  // test catches. An empty file passes and parses to a script with no commands.
  if (!in && !in.eof()) {
    error = fmt::format("{}: cannot read the script", path.string());
    return std::nullopt;
  }
  return ParseScript(text.str(), path.string(), error, extensions, input);
}

}  // namespace engine::automation
