#pragma once
// ScriptRecorder: writes down what a window session fed the game, frame by frame, as a script that
// `arena --headless --script` replays to the same end state (with the same seed and save data). Each
// frame's duration is pinned with `dt`, so the replay runs the frames the session ran; runs of quiet
// frames of one duration collapse into `frames N`.
//
//   recorder.Key(Key::W, true);   // the inputs set before a frame...
//   recorder.Frame(0.0167);       // ...then the frame that saw them

#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/key.h"

namespace engine::automation {

class ScriptRecorder {
 public:
  // What was applied to the input before the coming frame, in order.
  void Key(input::Key key, bool down);
  void Button(std::string_view name, bool down);
  void Axis(std::string_view name, float value);
  /// An on-screen stick or touchpad held at `value` (as its Value() reads after the change).
  void Stick(std::string_view control, glm::vec2 value);
  void Touchpad(std::string_view control, glm::vec2 value);
  void TouchButton(std::string_view control, bool down);
  /// A click at a screen point in pixels (lower-left origin, y up), as the hit test takes it.
  void ClickAt(glm::vec2 screenPixels);
  /// A click on the object with this name (a shortcut such as a controller's pause button).
  void Click(std::string_view objectName);
  void Focus(bool gained);
  /// A command the host adds to the script language (ScriptExtensions), e.g. "ad close", written as
  /// given: what the user did on a screen the host draws.
  void Extension(std::string_view command);
  /// The screen size canvases scale to; recorded at the start and on every resize.
  void Screen(glm::vec2 pixels);

  /// A frame of `seconds` ran after the inputs recorded since the previous frame.
  void Frame(double seconds);
  /// The session ended by quitting.
  void Quit();

  /// The script so far, one command per line, starting with a comment header.
  std::string Text() const;
  /// Frames recorded so far.
  std::int64_t FrameCount() const { return frameCount_; }

 private:
  void Line(std::string line);
  void FlushFrames();

  std::vector<std::string> lines_;
  std::int64_t pendingFrames_ = 0;
  double pendingSeconds_ = -1.0;  // the duration of the pending frames; -1 before the first
  double pinnedSeconds_ = -1.0;   // the last `dt` written
  std::int64_t frameCount_ = 0;
};

}  // namespace engine::automation
