#pragma once
// AutoplaySkill: how well the autoplay bot plays, from one number S from 0 (a beginner) to 1 (the bot
// at its best, which plays exactly as it always has and draws no random numbers). Below 1 the bot:
//   - reacts later: before it engages an enemy it has not fought yet (the nearest one changed, or the
//     first one of the level), it waits `reactionSeconds` = 1.0 (1 - S) s, standing;
//   - aims worse: it steers with an error of up to `aimErrorDegrees` = 50 (1 - S) degrees either way,
//     drawn anew every `aimHoldSeconds` (0.4 s);
//   - times its attacks worse: each swing is started from up to `reachSlack` = 2.0 (1 - S) units
//     further than the strike reaches (so some swings miss), and after each swing it waits up to
//     `swingPauseSeconds` = 0.8 (1 - S) s before the next;
//   - retreats later: it backs out of a crowd only below `lowHealth` = 0.45 S of its health (a bot of
//     skill 0 never retreats).
// Every draw comes from AutoplayDice, a generator seeded by the run's seed, so the same seed and skill
// play the same run line for line.
// As `arena balance` measures it (docs/balance), a lower skill wins less often on the hardest
// levels; but the pause before a new target and the longer swings also keep the bot out of some
// blows, so a middling skill may end a level it wins with more health left than the best bot.

#include <cstdint>

namespace game {

struct AutoplaySkill {
  /// S clamped to [0, 1].
  static AutoplaySkill FromLevel(double skill);

  double level = 1.0;
  double reactionSeconds = 0.0;
  float aimErrorDegrees = 0.0f;
  double aimHoldSeconds = 0.4;
  float reachSlack = 0.0f;
  double swingPauseSeconds = 0.0;
  float lowHealth = 0.45f;

  /// The bot at its best: nothing is drawn.
  bool Perfect() const { return level >= 1.0; }
};

/// The bot's own random numbers (a splitmix64 sequence): the same seed, the same draws on every machine.
class AutoplayDice {
 public:
  explicit AutoplayDice(std::uint64_t seed) : state_(seed ^ 0x6a09e667f3bcc909ull) {}
  /// A number in [0, 1).
  double Uniform();
  /// A number in [-1, 1).
  double Signed() { return 2.0 * Uniform() - 1.0; }

 private:
  std::uint64_t state_;
};

}  // namespace game
