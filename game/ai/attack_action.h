#pragma once
// AttackAction: while the player is within the enemy's stopping distance, turns the enemy
// toward the player and strikes every attackRate seconds. It neither moves nor stops the agent.

#include "game/ai/my_action.h"

namespace game {

class AttackAction : public MyAction {
 public:
  void Act(StateController& controller) const override;

 private:
  void Attack(StateController& controller) const;
};

}  // namespace game
