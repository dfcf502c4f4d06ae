/*
 * Maps an authored banner size choice to the SDK's size value, and strips white space from the
 * ends of ad unit identifiers.
 */
#include "game/ads/ad_unit_descriptors.h"

namespace game {

std::optional<sdk::mobile_ads::AdSize> _bannerAd::_AdSize() {
  using sdk::mobile_ads::AdSize;
  switch (adSize) {
    // Both choices give the same size, so the result alone cannot tell a collapsible banner from a
    // plain one.
    case BannerAdSize::Banner:
    case BannerAdSize::collapsible: _adsize = AdSize::Banner(); break;
    case BannerAdSize::MediumRectangle: _adsize = AdSize::MediumRectangle(); break;
    case BannerAdSize::IABBanner: _adsize = AdSize::IABBanner(); break;
    case BannerAdSize::Leaderboard: _adsize = AdSize::Leaderboard(); break;
    case BannerAdSize::adaptiveSize: _adsize = AdSize::CurrentOrientationAnchoredAdaptive(AdSize::kFullWidth); break;
    case BannerAdSize::adaptiveCustomSize_500: _adsize = AdSize::CurrentOrientationAnchoredAdaptive(500); break;
  }
  return _adsize;
}

std::string TrimmedAdUnitId(const std::string& id) {
  // The white space .NET's Trim removes that an identifier could plausibly carry.
  constexpr const char* kSpace = " \t\r\n\v\f";
  const auto first = id.find_first_not_of(kSpace);
  // An empty or all-blank identifier ends here; substr would throw on npos as its start.
  if (first == std::string::npos) return {};
  // For " ab " first is 1 and the last kept index 2, so two characters remain.
  return id.substr(first, id.find_last_not_of(kSpace) - first + 1);
}

}  // namespace game
