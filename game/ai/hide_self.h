#pragma once
// HideSelf: removes a dead enemy's body (with everything below it) 3 seconds of game time after
// DeleteIt.

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace game {

class HideSelf : public engine::Component {
 public:
  void DeleteIt();
  engine::Routine CleanTheSpace();

 private:
  bool alreadyDead = false;
};

}  // namespace game
