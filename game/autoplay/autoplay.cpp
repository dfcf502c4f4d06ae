/*
 * Runs one sense, decide, act pass before a frame: seen_ is filled first, Decide works from it,
 * and actions_ applies the result.
 */
#include "game/autoplay/autoplay.h"

namespace game {

Autoplay::Autoplay(engine::Runtime& runtime, engine::input::Input& input, std::optional<int> levels,
                   AutoplaySkill skill, std::uint64_t seed, bool reportResults)
    : senses_(runtime, input), decisions_(levels, skill, seed, reportResults), actions_(runtime, input) {}

AutoplayState Autoplay::BeforeFrame() {
  // Once the state leaves Running, nothing more is read or applied.
  if (decisions_.State() != AutoplayState::Running) return decisions_.State();
  senses_.Read(decisions_.Fighting(), seen_);
  actions_.Apply(decisions_.Decide(seen_));
  return decisions_.State();
}

}  // namespace game
