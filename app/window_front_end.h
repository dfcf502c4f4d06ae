#pragma once
// WindowFrontEnd: the game in a window, with the window's input, sound and drawing. Frames follow the
// wall clock at the target frame rate (and vsync); a screenshot run instead steps the fixed frame
// time, so the picture after N frames is the same every time. Closing the window quits the way the
// application quits (progress is saved). While the window is unfocused or minimised the game runs no
// frames and the sound pauses, as a phone stops an app in the background (WindowPresence); the
// hidden window of a screenshot run never stops. The inspector (F1, or --inspector) draws over the
// game; paused there, the game runs no frames but the window keeps drawing, and its speed multiplies
// each frame's duration (the game's own time scale is left alone, so nothing saved changes).
//
//   WindowFrontEnd window(options);
//   if (WindowFrontEnd::OpenResult opened = window.Open(); !opened.error.empty()) ...
//   return session->Run(window);

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "app/front_end.h"
#include "app/run_options.h"
#include "app/window_presence.h"

namespace app {

/// Whether this build has a window and the machine can show one.
bool WindowAvailable();

class WindowFrontEnd final : public FrontEnd {
 public:
  explicit WindowFrontEnd(const RunOptions& options);
  ~WindowFrontEnd() override;

  struct OpenResult {
    std::string error;      ///< empty: the window is open and can draw
    bool noWindow = false;  ///< no window could be opened at all (as opposed to one that cannot draw)
  };
  /// Opens the window and readies drawing and sound. Call before Session::Run.
  OpenResult Open();

  std::string Attach(Session& session) override;
  void PollInput(Session& session) override;
  /// No frames while the player is away; the first one back starts the wall clock afresh.
  bool MayStep(Session& session) override;
  /// Waits for the window's next event while the player is away.
  void Idle(Session& session) override;
  double FrameSeconds() override;
  void BeginFrame(double seconds) override;
  void Present(Session& session) override;
  void Pace(Session& session) override;
  /// A screenshot run writes its picture; false when it could not.
  bool BeforeQuit(Session& session) override;
  /// A recorded session writes its script; false when it could not.
  bool AfterQuit(Session& session) override;

 private:
  struct Parts;
  /// Whether the inspector lets the game run a frame this turn (paused, it holds all but a step).
  bool InspectorTurn();
  void SetScreen(Session& session);
  void Draw(Session& session, float seconds);

  RunOptions options_;
  std::unique_ptr<Parts> parts_;
  WindowPresence presence_;
  double measuredSeconds_ = 0.0;
  bool holding_ = false;   ///< the inspector holds this turn's frame
  bool stepping_ = false;  ///< this turn's frame is the inspector's step
  bool held_ = false;      ///< the last turn was held or stepped: the next run frame starts the clock afresh
  std::chrono::steady_clock::time_point deadline_;
};

}  // namespace app
