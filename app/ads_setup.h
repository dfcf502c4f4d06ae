#pragma once
// AdsSetup: the simulated ads SDK of a game run, headless or windowed, set up one way: its
// configuration read from `--ads-config`, the ad kit's launch options from `--ads-debug`, and the
// script commands that play its user (`ad`, `consent`). Create it before the script is read and the
// runtime is made, install it right after creating the runtime: it outlives the runtime, whose last
// objects still reach the SDK as they go.
//
//   std::unique_ptr<app::AdsSetup> ads = app::SetUpAds(options.adsConfig, options.adsDebug);
//   if (!ads) return 1;
//   script = engine::automation::LoadScript(file, error, &ads->extensions);
//   engine::Runtime runtime(...);
//   ads->Install(runtime);

#include <filesystem>
#include <memory>

#include "engine/automation/script_extensions.h"
#include "engine/core/runtime.h"
#include "game/ads/ads_launch_options.h"
#include "sdk/mobile_ads/simulated_mobile_ads.h"

namespace app {

struct AdsSetup {
  AdsSetup(sdk::mobile_ads::AdsConfig config, bool debugMode);
  AdsSetup(const AdsSetup&) = delete;
  AdsSetup& operator=(const AdsSetup&) = delete;

  /// Makes the SDK the runtime's ads module and provides the launch options. Call once.
  void Install(engine::Runtime& runtime);

  sdk::mobile_ads::SimulatedMobileAds ads;
  game::AdsLaunchOptions launchOptions;
  /// `ad close|reward` and `consent accept|decline`, acting on `ads`.
  engine::automation::ScriptExtensions extensions;
};

/// Reads `configFile` (empty: the SDK's defaults) and sets up the ads of a run. A file that cannot be
/// read or parsed gets one line on stderr naming the file and the field, and the result is null.
std::unique_ptr<AdsSetup> SetUpAds(const std::filesystem::path& configFile, bool debugMode);

}  // namespace app
