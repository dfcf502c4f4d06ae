#pragma once
// MyAction: one thing an enemy does every frame while its state runs it (walk the patrol, run at the
// player, strike). Actions are shared data assets without per-enemy data: everything they change
// lives in the StateController passed to them.

#include "engine/content/asset.h"

namespace game {

class StateController;

class MyAction : public engine::content::Asset {
 public:
  virtual void Act(StateController& controller) const = 0;
};

}  // namespace game
