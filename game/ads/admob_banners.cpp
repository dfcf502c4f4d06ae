// The banner interface of the AdMob manager. The banner system is switched off: nothing is requested
// from the SDK and nothing is drawn; the operations only say so, or do nothing.

#include "game/ads/admob_manager.h"

namespace game {

void AdmobManager::Start_Banner() { PrintStatus("Banner system is DISABLED", false); }

std::shared_ptr<sdk::mobile_ads::BannerView> AdmobManager::RequestBanner(int /*index*/) {
  PrintStatus("RequestBanner called but BANNER IS DISABLED", false);
  return nullptr;
}

void AdmobManager::Show_BannerAd(int /*index*/) { PrintStatus("Show_BannerAd called but BANNER IS DISABLED", false); }

void AdmobManager::Hide_BannerAd(int /*index*/) {}

void AdmobManager::Destroy_BannerAd(int /*index*/) {
  PrintStatus("Destroy_BannerAd called but BANNER IS DISABLED", false);
}

void AdmobManager::HideActiveBanners() {}

void AdmobManager::ShowActiveBanners() {}

void AdmobManager::HideActiveBannersForAppOpen() {}

void AdmobManager::ShowActiveBannersForAppOpen() {}

}  // namespace game
