/*
 * Builds the simulated ads, launch options and script commands of one run; the runtime is given
 * the address of launchOptions, so the object must stay in place while it runs.
 */
#include "app/ads_setup.h"

#include <cstdio>

#include "app/ads_commands.h"

namespace app {

AdsSetup::AdsSetup(sdk::mobile_ads::AdsConfig config, bool debugMode)
    : ads(std::move(config)), launchOptions{debugMode} {
  // The commands refer to this object's own ads, so a copy's commands would act on the original.
  AddAdsCommands(extensions, ads);
}

void AdsSetup::Install(engine::Runtime& runtime) {
  ads.Install(runtime);
  runtime.Provide(&launchOptions);
}

std::unique_ptr<AdsSetup> SetUpAds(const std::filesystem::path& configFile, bool debugMode) {
  sdk::mobile_ads::AdsConfig config;
  if (!configFile.empty()) {
    std::string error;
    std::optional<sdk::mobile_ads::AdsConfig> read = sdk::mobile_ads::LoadAdsConfig(configFile, error);
    if (!read) {
      std::fprintf(stderr, "arena: %s\n", error.c_str());
      return nullptr;
    }
    config = std::move(*read);
  }
  return std::make_unique<AdsSetup>(std::move(config), debugMode);
}

}  // namespace app
