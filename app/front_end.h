#pragma once
// FrontEnd: what a game session shows itself through. The session steps the game; a front end only
// feeds it input, presents each frame and paces the loop. The headless front end is the one that
// draws nothing; the window's draws the scene and widgets, plays sound and takes the window's input.
//
// Session::Run calls, in this order:
//   Attach once, before the start-up scene is built;
//   then every turn of the loop: PollInput, MayStep, and when it allows a frame
//     FrameSeconds, BeginFrame, (the game's frame), Present, Pace; else Idle;
//   BeforeQuit once the loop ends, then (after the game's quit hooks) AfterQuit.

#include <string>

namespace app {

class Session;

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  /// Hooks the front end to the session's runtime and input. Returns empty, or why it cannot run
  /// (the run then ends with exit code 1).
  virtual std::string Attach(Session& session) = 0;
  /// Delivers what happened since the last frame (keys, pointers, focus, a request to quit) to the game.
  virtual void PollInput(Session& session) = 0;
  /// Whether the game runs a frame this turn. False while the player is away (the window unfocused or
  /// minimised, as a phone stops an app in the background): the game's time stands still until a later
  /// turn allows frames again, and the first frame then does not count the time away. A quit that
  /// was asked for runs its frame whatever this says.
  virtual bool MayStep(Session& /*session*/) { return true; }
  /// No frame ran this turn: waits for something to happen (briefly, so the loop neither spins nor
  /// misses a quit signal).
  virtual void Idle(Session& /*session*/) {}
  /// How long the coming frame lasts, in seconds, unless the script pins it.
  virtual double FrameSeconds() = 0;
  /// The coming frame lasts `seconds` (after the script's pin).
  virtual void BeginFrame(double /*seconds*/) {}
  /// Shows the frame that just ran.
  virtual void Present(Session& session) = 0;
  /// Waits until the next frame is due (or not at all).
  virtual void Pace(Session& session) = 0;
  /// The loop ended, the game has not yet quit. False when something the run was asked for failed.
  virtual bool BeforeQuit(Session& /*session*/) { return true; }
  /// The game has quit. False when something the run was asked for failed: the run exits 1 at once.
  virtual bool AfterQuit(Session& /*session*/) { return true; }
  /// Whether the quit line reports how much faster than real time the game ran.
  virtual bool ReportsSpeed(const Session& /*session*/) const { return false; }
};

}  // namespace app
