#pragma once
// InAttackRangeDecision: yes while the player is within the enemy's stopping distance, its reach.

#include "game/ai/decision.h"

namespace game {

class InAttackRangeDecision : public Decision {
 public:
  bool Decide(StateController& controller) const override;
  bool InRange(StateController& controller) const;
};

}  // namespace game
