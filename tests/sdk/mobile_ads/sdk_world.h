#pragma once
// A runtime on a fixed 1/60 s clock with a test platform in a fresh data folder and a simulated ads
// SDK installed, for the SDK's own tests. The SDK is declared first: it outlives the runtime.

#include <memory>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/core/runtime.h"
#include "sdk/mobile_ads/simulated_mobile_ads.h"

namespace sdk::mobile_ads::testing {

struct SdkWorld {
  explicit SdkWorld(AdsConfig config = {}, std::filesystem::path dataDir = {})
      : ads(std::move(config)), platform(std::move(dataDir)), runtime({clock, platform, log, nullptr}) {
    log.AddSink(capture);
    ads.Install(runtime);
  }
  /// Runs frames until `seconds` of real time have passed.
  void Seconds(double seconds) { runtime.Run(static_cast<std::int64_t>(seconds * 60.0 + 0.5)); }

  SimulatedMobileAds ads;
  engine::FixedStepClock clock{1.0 / 60.0};
  engine::TestPlatform platform;
  engine::Log log;
  engine::CaptureLogSink capture;
  engine::Runtime runtime;
};

}  // namespace sdk::mobile_ads::testing
