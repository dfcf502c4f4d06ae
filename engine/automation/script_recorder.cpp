/*
 * Builds a script from the events of a session. Inputs go through Line, which first writes out the
 * frames counted so far, so each input stands after the frames that ran before it and ahead of
 * those that see it. Frame only counts while the duration stays the same, and FlushFrames turns
 * that count into script lines. Text can be asked for at any moment without disturbing the
 * recording.
 */
#include "engine/automation/script_recorder.h"

#include <fmt/format.h>

namespace engine::automation {
namespace {

/// A script word: bare when it has no space, quote or backslash, else quoted with escapes.
std::string Word(std::string_view text) {
  // An empty name has to be written as a pair of quotes, or the line would be one word short when
  // parsed.
  if (!text.empty() && text.find_first_of(" \t\"\\") == std::string_view::npos && text.front() != '#')
    return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

const char* Press(bool down) { return down ? "down" : "up"; }

}  // namespace

void ScriptRecorder::Line(std::string line) {
  FlushFrames();
  lines_.push_back(std::move(line));
}

void ScriptRecorder::Key(input::Key key, bool down) {
  Line(fmt::format("key {} {}", input::KeyName(key), Press(down)));
}

void ScriptRecorder::Button(std::string_view name, bool down) {
  Line(fmt::format("button {} {}", Word(name), Press(down)));
}

// Floats print in their shortest form that reads back to the same float, so replays hold the exact
// values the session held.
void ScriptRecorder::Axis(std::string_view name, float value) { Line(fmt::format("axis {} {}", Word(name), value)); }

void ScriptRecorder::Stick(std::string_view control, glm::vec2 value) {
  Line(fmt::format("stick {} {} {}", Word(control), value.x, value.y));
}

void ScriptRecorder::Touchpad(std::string_view control, glm::vec2 value) {
  Line(fmt::format("touchpad {} {} {}", Word(control), value.x, value.y));
}

void ScriptRecorder::TouchButton(std::string_view control, bool down) {
  Line(fmt::format("touch-button {} {}", Word(control), Press(down)));
}

void ScriptRecorder::ClickAt(glm::vec2 screenPixels) {
  Line(fmt::format("click-at {} {}", screenPixels.x, screenPixels.y));
}

void ScriptRecorder::Click(std::string_view objectName) { Line(fmt::format("click {}", Word(objectName))); }

void ScriptRecorder::Extension(std::string_view command) { Line(std::string(command)); }

void ScriptRecorder::Focus(bool gained) { Line(gained ? "focus gained" : "focus lost"); }

void ScriptRecorder::Screen(glm::vec2 pixels) { Line(fmt::format("screen {} {}", pixels.x, pixels.y)); }

void ScriptRecorder::Frame(double seconds) {
  ++frameCount_;
  // The comparison is exact on purpose, as the slightest change in duration needs its own `dt`.
  // Three frames of 0.5 and one of 0.25 come out as dt 0.5, frames 3, dt 0.25, frames 1.
  if (pendingFrames_ > 0 && seconds == pendingSeconds_) {
    ++pendingFrames_;
    return;
  }
  FlushFrames();
  pendingFrames_ = 1;
  pendingSeconds_ = seconds;
}

void ScriptRecorder::Quit() { Line("quit"); }

void ScriptRecorder::FlushFrames() {
  if (pendingFrames_ == 0) return;
  // An input between frames of equal length splits the `frames` line but writes no second `dt`,
  // since the pinned duration still holds.
  if (pendingSeconds_ != pinnedSeconds_) {
    // Shortest round-trip form: the replay's frame lasts exactly as long.
    lines_.push_back(fmt::format("dt {}", pendingSeconds_));
    pinnedSeconds_ = pendingSeconds_;
  }
  lines_.push_back(fmt::format("frames {}", pendingFrames_));
  pendingFrames_ = 0;
}

std::string ScriptRecorder::Text() const {
  std::string text = "# A recorded session: replay with arena --headless --script FILE and the same --seed.\n";
  for (const std::string& line : lines_) text += line + '\n';
  // Does FlushFrames' work on the returned string alone, so the pending run can keep growing
  // afterwards.
  if (pendingFrames_ > 0) {
    if (pendingSeconds_ != pinnedSeconds_) text += fmt::format("dt {}\n", pendingSeconds_);
    text += fmt::format("frames {}\n", pendingFrames_);
  }
  return text;
}

}  // namespace engine::automation
