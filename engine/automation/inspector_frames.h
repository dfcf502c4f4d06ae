#pragma once
// InspectorFrames: the inspector's hold on the frame loop. Paused, the game runs no frames (the window
// still draws); a step lets exactly one frame through. The speed multiplies each frame's duration in
// the session, so game and real time (as the game counts it) run slower or faster together; it never
// touches the game's own time scale, which the game sets and may save.
//
//   InspectorFrames frames;
//   frames.SetPaused(true);
//   frames.Step();
//   frames.Next();   // Turn::Step: one frame
//   frames.Next();   // Turn::Hold: none

namespace engine::automation {

class InspectorFrames {
 public:
  /// Slowest and fastest speed, as multiples of real time.
  static constexpr double kMinSpeed = 0.05;
  static constexpr double kMaxSpeed = 8.0;

  enum class Turn {
    Run,   ///< a frame runs, as long as it measured
    Step,  ///< the one frame a step asked for, while paused
    Hold,  ///< paused: no frame this turn
  };

  bool Paused() const { return paused_; }
  /// Pausing drops a step not yet taken; so does resuming.
  void SetPaused(bool paused);
  /// While paused: the next turn runs one frame. Steps asked for before it is taken do not add up.
  void Step();
  /// What the coming turn of the loop does; takes the step asked for.
  Turn Next();

  double Speed() const { return speed_; }
  /// Clamped to [kMinSpeed, kMaxSpeed].
  void SetSpeed(double speed);
  /// A frame of `seconds` real time lasts this long in the session.
  double Scale(double seconds) const { return seconds * speed_; }

 private:
  bool paused_ = false;
  bool step_ = false;
  double speed_ = 1.0;
};

}  // namespace engine::automation
