#pragma once
// PatrolAction: walks the enemy round its waypoints at its patrol speed, on to the next one
// on arrival. Without waypoints it does nothing.

#include "game/ai/my_action.h"

namespace game {

class PatrolAction : public MyAction {
 public:
  void Act(StateController& controller) const override;

 private:
  void Patrol(StateController& controller) const;
};

}  // namespace game
