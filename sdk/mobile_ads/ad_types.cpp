#include "sdk/mobile_ads/ad_types.h"

namespace sdk::mobile_ads {
namespace {

// The simulated device is a phone held in landscape, 800 units wide.
constexpr int kScreenWidth = 800;

}  // namespace

AdSize AdSize::CurrentOrientationAnchoredAdaptive(int width) {
  const int across = width == kFullWidth ? kScreenWidth : width;
  // Adaptive banners are about 15 % as high as wide, within the SDK's 50 to 90 units.
  int height = across * 15 / 100;
  height = height < 50 ? 50 : height > 90 ? 90 : height;
  return {width, height, Type::AnchoredAdaptive};
}

const char* AppStateName(AppState state) { return state == AppState::Foreground ? "Foreground" : "Background"; }

}  // namespace sdk::mobile_ads
