#pragma once
// ScanDecision: yes while the player is within the enemy's lookDistance (no line of sight needed).

#include "game/ai/decision.h"

namespace game {

class ScanDecision : public Decision {
 public:
  bool Decide(StateController& controller) const override;

 private:
  bool Scan(StateController& controller) const;
};

}  // namespace game
