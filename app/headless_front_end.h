#pragma once
// HeadlessFrontEnd: the front end that draws nothing. Frames last the fixed frame time; input comes
// only from the script and the bot. An open-ended run with neither keeps game time in step with real
// time; a run with a frame count, a script or the bot runs as fast as it can.

#include "app/front_end.h"

namespace app {

class HeadlessFrontEnd final : public FrontEnd {
 public:
  /// `frameSeconds`: how long every frame lasts, in seconds.
  explicit HeadlessFrontEnd(double frameSeconds) : frameSeconds_(frameSeconds) {}

  std::string Attach(Session&) override { return {}; }
  void PollInput(Session&) override {}
  double FrameSeconds() override { return frameSeconds_; }
  void Present(Session&) override {}
  void Pace(Session& session) override;
  /// A bot's run says how much faster than real time it played.
  bool ReportsSpeed(const Session& session) const override;

 private:
  double frameSeconds_;
};

}  // namespace app
