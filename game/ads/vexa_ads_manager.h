#pragma once
// VexaAdsManager: the place of the VexaAds network, which the game does not carry.

#include "engine/core/component.h"

namespace game {

class VexaAdsManager : public engine::Component {};

}  // namespace game
