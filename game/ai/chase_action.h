#pragma once
// ChaseAction: runs the enemy at the player at its chase speed.

#include "game/ai/my_action.h"

namespace game {

class ChaseAction : public MyAction {
 public:
  void Act(StateController& controller) const override;

 private:
  void Chase(StateController& controller) const;
};

}  // namespace game
