#pragma once
// Autoplay: a bot that plays the game through the inputs a player has: clicks on the menu and the
// level's screens, the on-screen stick (and the keyboard axes, for the keyboard scheme) and the
// "Attack" and "Sprint" buttons. It accepts the policy, starts the first unlocked level that is not
// complete, waits out the fly-in, starts the mission, fights the nearest living enemy, backs off
// when cornered with little health, and goes on to the next level until the asked number of levels
// is won or the character dies. It reads the game (positions, health, flags) but never writes it.
// Its lines start with "[autoplay]"; times are game time.
//
// Each frame it senses (AutoplaySenses), decides (AutoplayDecisions) and acts (AutoplayActions).

#include <optional>

#include "game/autoplay/autoplay_actions.h"
#include "game/autoplay/autoplay_decisions.h"
#include "game/autoplay/autoplay_senses.h"

namespace game {

class Autoplay {
 public:
  /// `levels`: how many levels to win; none means every level from the first one played to the last.
  /// `runtime` and `input` must outlive the bot. `skill` and `seed` (the run's) set how well it
  /// fights; `reportResults` adds each level's `[autoplay] result` line.
  Autoplay(engine::Runtime& runtime, engine::input::Input& input, std::optional<int> levels, AutoplaySkill skill = {},
           std::uint64_t seed = 1, bool reportResults = false);

  /// Also writes every input the bot gives to `recorder` (a window session's recording), so that the
  /// session replays as a script. Null stops it.
  void RecordTo(engine::automation::ScriptRecorder* recorder) { actions_.RecordTo(recorder); }

  /// Looks at the game and sets this frame's inputs.
  AutoplayState BeforeFrame();
  AutoplayState State() const { return decisions_.State(); }
  /// In a level's fight (from the mission's start to its end), rather than on a screen.
  bool Fighting() const { return decisions_.Fighting(); }
  int LevelsWon() const { return decisions_.LevelsWon(); }

 private:
  AutoplaySenses senses_;
  AutoplayDecisions decisions_;
  AutoplayActions actions_;
  AutoplaySnapshot seen_;  // this frame's, its buffers kept from frame to frame
};

}  // namespace game
