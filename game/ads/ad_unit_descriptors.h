#pragma once
// The authored ad unit descriptors of the AdMob manager: one record per slot, holding the slot's ad
// unit identifiers. Only ANDROID is used (with leading and trailing white space ignored).

#include <cstdint>
#include <optional>
#include <string>

#include "sdk/mobile_ads/ad_types.h"

namespace game {

struct _InterstitialAd {
  std::string ANDROID;
  std::string IOS;
};

struct _RewardedAd {
  std::string ANDROID;
  std::string IOS;
};

struct _RewardedInterstitalAd {
  std::string ANDROID;
  std::string IOS;
};

struct _appOpen {
  std::string ANDROID;
  std::string IOS;
};

/// The banner size choices, also named _bannerAd::BannerAdSize.
enum class BannerAdSize : std::int32_t {
  Banner = 0,
  MediumRectangle = 1,
  IABBanner = 2,
  Leaderboard = 3,
  adaptiveSize = 4,
  adaptiveCustomSize_500 = 5,
  collapsible = 6,
};

/// A banner slot: identifiers, anchor and size choice. The banner system is switched off, so none of
/// this is requested from the SDK.
struct _bannerAd {
  using BannerAdSize = game::BannerAdSize;

  std::string ANDROID;
  std::string IOS;
  sdk::mobile_ads::AdPosition _AdPosition = sdk::mobile_ads::AdPosition::Top;
  BannerAdSize adSize = BannerAdSize::Banner;

  /// The SDK ad size for `adSize` (remembered); an unknown value returns the size last produced,
  /// absent until then.
  std::optional<sdk::mobile_ads::AdSize> _AdSize();

 private:
  std::optional<sdk::mobile_ads::AdSize> _adsize;
};

/// An identifier as the SDK takes it: leading and trailing white space removed.
std::string TrimmedAdUnitId(const std::string& id);

}  // namespace game
