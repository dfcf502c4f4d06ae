#pragma once
// MaxMediation: the place of the AppLovin MAX mediation network, which the game does not carry.

#include "engine/core/component.h"

namespace game {

class MaxMediation : public engine::Component {};

}  // namespace game
