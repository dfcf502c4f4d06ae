#pragma once
// MintegralRoas: the place of the Mintegral network's start-up, which the game does not carry.

#include "engine/core/component.h"

namespace game {

class MintegralRoas : public engine::Component {
 protected:
  void OnFirstFrame() override {}
};

}  // namespace game
