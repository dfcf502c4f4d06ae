/*
 * Turns one skill number into the bot's handicaps and supplies its repeatable random draws; the
 * handicaps shrink linearly as skill rises, while the retreat threshold grows with it.
 */
#include "game/autoplay/autoplay_skill.h"

#include <algorithm>

namespace game {

AutoplaySkill AutoplaySkill::FromLevel(double skill) {
  AutoplaySkill s;
  s.level = std::clamp(skill, 0.0, 1.0);
  // A skill of 0.75 leaves 0.25 here: 0.25 s of reaction, 12.5 degrees of aim error, 0.5 units of
  // slack and a 0.2 s pause.
  const double lack = 1.0 - s.level;
  s.reactionSeconds = 1.0 * lack;
  s.aimErrorDegrees = static_cast<float>(50.0 * lack);
  s.reachSlack = static_cast<float>(2.0 * lack);
  s.swingPauseSeconds = 0.8 * lack;
  s.lowHealth = static_cast<float>(0.45 * s.level);
  return s;
}

double AutoplayDice::Uniform() {
  std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  z ^= z >> 31;
  // Keeps the top 53 bits, which a double holds exactly, so the largest result is 1 - 2^-53 and 1
  // itself cannot come out.
  return static_cast<double>(z >> 11) * 0x1.0p-53;
}

}  // namespace game
