#pragma once
// WindowPresence: whether the player is at the window, and so whether the game runs frames. A phone
// stops an app that goes to the background and a desktop game stops when its window loses focus:
// while the window is unfocused or minimised no frame runs and the sound is paused. The focus changes
// still reach the game (it saves as the player leaves); this decides only whether frames run. A window
// that shows nothing on the desktop (a screenshot run's hidden one) never stops.
//
//   presence.Focus(false);                    // as the window reports it
//   switch (presence.Next(quitRequested)) {   // once per turn of the loop
//     case WindowPresence::Turn::Stop: ...    // no frame; the first such turn pauses the sound
//   }

namespace app {

class WindowPresence {
 public:
  /// `followsWindow`: false for a window that stops for nothing.
  explicit WindowPresence(bool followsWindow = true) : followsWindow_(followsWindow) {}

  void Focus(bool focused) { focused_ = focused; }
  void Minimised(bool minimised) { minimised_ = minimised; }
  /// Whether the player is at the window (always, for a window that stops for nothing).
  bool Present() const { return !followsWindow_ || (focused_ && !minimised_); }

  enum class Turn {
    Run,     ///< a frame, as the one before
    Resume,  ///< a frame, the first after frames stopped: its time starts afresh, the sound plays again
    Stop,    ///< no frame, the first turn without one: the sound pauses
    Wait,    ///< no frame, as in the turn before
  };
  /// What this turn of the loop does; call once per turn. A quit that was asked for runs its frame
  /// even while the player is away.
  Turn Next(bool quitRequested);

 private:
  bool followsWindow_;
  bool focused_ = true;
  bool minimised_ = false;
  bool stopped_ = false;
};

}  // namespace app
