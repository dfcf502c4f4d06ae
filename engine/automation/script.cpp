#include "engine/automation/script.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/input/input.h"
#include "engine/input/key.h"

namespace engine::automation {
namespace {

// Scripts are written by hand; anything longer is not one.
constexpr std::uintmax_t kMaxScriptBytes = 4u << 20;
constexpr double kDefaultUntilSeconds = 30.0;

class LineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Reads one word at `pos` (quoted or bare); returns false at the end of the line.
bool NextWord(std::string_view line, std::size_t& pos, std::string& word) {
  while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
  if (pos >= line.size()) return false;
  word.clear();
  if (line[pos] != '"') {
    while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t') word += line[pos++];
    return true;
  }
  ++pos;
  while (pos < line.size() && line[pos] != '"') {
    if (line[pos] == '\\' && pos + 1 < line.size() && (line[pos + 1] == '"' || line[pos + 1] == '\\')) ++pos;
    word += line[pos++];
  }
  if (pos >= line.size()) throw LineError("a quoted word has no closing quote");
  ++pos;
  return true;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

std::int64_t ParseCount(const std::string& word, const char* what) {
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (ec != std::errc() || end != word.data() + word.size() || value < 0)
    throw LineError(fmt::format("{} must be a whole number of 0 or more, not '{}'", what, word));
  return value;
}

double ParseNumber(const std::string& word, const char* what, double min, double max) {
  double value = 0.0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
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
  nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
  if (value.is_discarded()) throw LineError(fmt::format("'{}' is not a JSON value", text));
  return value;
}

void Expect(const std::vector<std::string>& words, std::size_t min, std::size_t max, const char* usage) {
  if (words.size() < min || words.size() > max) throw LineError(fmt::format("usage: {}", usage));
}

Command ParseLine(std::string_view line, const ScriptExtensions* extensions, const input::Input* input) {
  std::size_t pos = 0;
  std::string verb;
  NextWord(line, pos, verb);
  Command command;
  // Commands that end in a JSON value take the rest of the line after their fixed words.
  auto readWords = [&](std::size_t fixed) {
    std::string word;
    while ((fixed == 0 || command.words.size() < fixed) && NextWord(line, pos, word)) command.words.push_back(word);
    return Trim(line.substr(std::min(pos, line.size())));
  };

  if (verb == "frames") {
    command.kind = CommandKind::Frames;
    readWords(0);
    Expect(command.words, 1, 1, "frames N");
    command.count = ParseCount(command.words[0], "N");
  } else if (verb == "wait") {
    command.kind = CommandKind::Wait;
    readWords(0);
    Expect(command.words, 1, 1, "wait SECONDS");
    command.seconds = ParseNumber(command.words[0], "SECONDS", 0.0, 1e6);
  } else if (verb == "until-scene") {
    command.kind = CommandKind::UntilScene;
    readWords(0);
    Expect(command.words, 1, 2, "until-scene NAME [SECONDS]");
    command.seconds = command.words.size() == 2 ? ParseNumber(command.words[1], "SECONDS", 0.0, 1e6) : kDefaultUntilSeconds;
  } else if (verb == "click") {
    command.kind = CommandKind::Click;
    readWords(0);
    Expect(command.words, 1, 1, "click NAME");
  } else if (verb == "key") {
    command.kind = CommandKind::Key;
    readWords(0);
    Expect(command.words, 2, 2, "key KEY down|up|tap");
    auto key = input::KeyFromName(command.words[0]);
    if (!key) throw LineError(fmt::format("no key named '{}'", command.words[0]));
    command.key = static_cast<int>(*key);
    command.press = ParsePress(command.words[1]);
  } else if (verb == "button") {
    command.kind = CommandKind::Button;
    readWords(0);
    Expect(command.words, 2, 2, "button NAME down|up|tap");
    if (!input || !input->IsButtonName(command.words[0]))
      throw LineError(fmt::format("no button named '{}'", command.words[0]));
    command.press = ParsePress(command.words[1]);
  } else if (verb == "axis") {
    command.kind = CommandKind::Axis;
    readWords(0);
    Expect(command.words, 2, 2, "axis NAME VALUE");
    if (!input || !input->IsAxisName(command.words[0]))
      throw LineError(fmt::format("no axis named '{}'", command.words[0]));
    command.value = static_cast<float>(ParseNumber(command.words[1], "VALUE", -1.0, 1.0));
  } else if (verb == "stick" || verb == "touchpad") {
    const bool stick = verb == "stick";
    command.kind = stick ? CommandKind::Stick : CommandKind::Touchpad;
    readWords(0);
    Expect(command.words, 3, 3, stick ? "stick NAME X Y" : "touchpad NAME X Y");
    const double limit = stick ? 1.0 : 1e6;
    command.value = static_cast<float>(ParseNumber(command.words[1], "X", -limit, limit));
    command.value2 = static_cast<float>(ParseNumber(command.words[2], "Y", -limit, limit));
  } else if (verb == "touch-button") {
    command.kind = CommandKind::TouchButton;
    readWords(0);
    Expect(command.words, 2, 2, "touch-button NAME down|up|tap");
    command.press = ParsePress(command.words[1]);
  } else if (verb == "focus") {
    command.kind = CommandKind::Focus;
    readWords(0);
    Expect(command.words, 1, 1, "focus lost|gained");
    if (command.words[0] != "lost" && command.words[0] != "gained")
      throw LineError(fmt::format("expected lost or gained, not '{}'", command.words[0]));
    command.flag = command.words[0] == "gained";
  } else if (verb == "quit") {
    command.kind = CommandKind::Quit;
    readWords(0);
    Expect(command.words, 0, 0, "quit");
  } else if (verb == "inspect") {
    command.kind = CommandKind::Inspect;
    readWords(0);
    Expect(command.words, 1, 2, "inspect NAME [TYPE]");
  } else if (verb == "inspect-asset") {
    command.kind = CommandKind::InspectAsset;
    readWords(0);
    Expect(command.words, 1, 1, "inspect-asset PATH");
  } else if (verb == "list") {
    command.kind = CommandKind::List;
    readWords(0);
    Expect(command.words, 0, 1, "list [TYPE]");
  } else if (verb == "send") {
    command.kind = CommandKind::Send;
    std::string_view rest = readWords(2);
    Expect(command.words, 2, 2, "send NAME METHOD [VALUE]");
    command.json = rest.empty() ? nlohmann::json() : ParseJson(rest);
  } else if (verb == "set") {
    command.kind = CommandKind::Set;
    std::string_view rest = readWords(3);
    Expect(command.words, 3, 3, "set NAME TYPE FIELD VALUE");
    if (rest.empty()) throw LineError("usage: set NAME TYPE FIELD VALUE");
    command.json = ParseJson(rest);
  } else if (verb == "dt") {
    command.kind = CommandKind::FrameTime;
    readWords(0);
    Expect(command.words, 1, 1, "dt SECONDS");
    command.seconds = ParseNumber(command.words[0], "SECONDS", 0.0, 1.0);
  } else if (verb == "screen") {
    command.kind = CommandKind::Screen;
    readWords(0);
    Expect(command.words, 2, 2, "screen W H");
    command.value = static_cast<float>(ParseNumber(command.words[0], "W", 1.0, 65536.0));
    command.value2 = static_cast<float>(ParseNumber(command.words[1], "H", 1.0, 65536.0));
  } else if (verb == "click-at") {
    command.kind = CommandKind::ClickAt;
    readWords(0);
    Expect(command.words, 2, 2, "click-at X Y");
    command.value = static_cast<float>(ParseNumber(command.words[0], "X", -1e6, 1e6));
    command.value2 = static_cast<float>(ParseNumber(command.words[1], "Y", -1e6, 1e6));
  } else if (const ScriptExtensions::Command* extension = extensions ? extensions->Find(verb) : nullptr) {
    command.kind = CommandKind::Extension;
    command.extension = verb;
    readWords(0);
    if (extension->check)
      if (std::string wrong = extension->check(command.words); !wrong.empty()) throw LineError(wrong);
  } else {
    throw LineError(fmt::format("unknown command '{}'", verb));
  }
  return command;
}

}  // namespace

std::optional<Script> ParseScript(std::string_view text, const std::string& file, std::string& error,
                                  const ScriptExtensions* extensions, const input::Input* input) {
  Script script{file, {}};
  int lineNumber = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = Trim(text.substr(start, end - start));
    ++lineNumber;
    start = end + 1;
    if (line.empty() || line.front() == '#') continue;
    if (line.find('\0') != std::string_view::npos) {
      error = fmt::format("{}:{}: the line holds a NUL byte", file, lineNumber);
      return std::nullopt;
    }
    try {
      Command command = ParseLine(line, extensions, input);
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
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = fmt::format("{}: no such script file", path.string());
    return std::nullopt;
  }
  if (std::filesystem::file_size(path, ec) > kMaxScriptBytes) {
    error = fmt::format("{}: the script is larger than {} bytes", path.string(), kMaxScriptBytes);
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in && !in.eof()) {
    error = fmt::format("{}: cannot read the script", path.string());
    return std::nullopt;
  }
  return ParseScript(text.str(), path.string(), error, extensions, input);
}

}  // namespace engine::automation
