#pragma once
// ActiveStateDecision: yes while the player's own object is switched on (its parents do not count).

#include "game/ai/decision.h"

namespace game {

class ActiveStateDecision : public Decision {
 public:
  bool Decide(StateController& controller) const override;
};

}  // namespace game
