#pragma once
// The script commands that play the user of the simulated ads SDK:
//   ad close              the user closes the ad on screen now
//   ad reward             the user watches the rewarded ad on screen to the end (its reward is paid)
//   consent accept|decline  the user answers the consent form on screen

#include "engine/automation/script_extensions.h"
#include "sdk/mobile_ads/simulated_mobile_ads.h"

namespace app {

/// Adds `ad` and `consent` to `extensions`, acting on `ads` (which must outlive them).
void AddAdsCommands(engine::automation::ScriptExtensions& extensions, sdk::mobile_ads::SimulatedMobileAds& ads);

}  // namespace app
