#pragma once
// Decision: a yes/no test a state's transition asks every frame (is the player near, in reach,
// switched on). Shared data assets without per-enemy data, like the actions.

#include "engine/content/asset.h"

namespace game {

class StateController;

class Decision : public engine::content::Asset {
 public:
  virtual bool Decide(StateController& controller) const = 0;
};

}  // namespace game
