// The AdMob family of the ads facade: every request goes to the AdmobManager, on slot 0 unless a
// banner index is given.

#include "engine/core/runtime.h"
#include "game/ads/admob_manager.h"
#include "game/ads/ads_controller.h"

namespace game {
void AdsController::ShowBannerAd_Admob(int index) {
  if (Removed()) return;
  ShowBanner_Admob(index);
}
// Hiding and destroying skip the Removed() test that showing has: RemoveAds sets the flag first
// and hides the banners afterwards, so a gate here would leave them on screen.
void AdsController::HideBannerAd_Admob(int index) { HideBanner_Admob(index); }
void AdsController::HideAllBanners_Admob() {
  for (std::size_t i = 0; i < _admobManager->_BannerAdUnit.size(); ++i)
    _admobManager->Hide_BannerAd(static_cast<int>(i));
}
void AdsController::DestroyBannerAd_Admob(int index) { DestroyBanner_Admob(index); }

void AdsController::ShowBanner_Admob(int index) { _admobManager->Show_BannerAd(index); }
void AdsController::HideBanner_Admob(int index) { _admobManager->Hide_BannerAd(index); }
void AdsController::DestroyBanner_Admob(int index) { _admobManager->Destroy_BannerAd(index); }

void AdsController::ShowInterstitialAd_Admob() {
  // Interstitials stop once ads are removed, while the rewarded calls below have no such test.
  if (Removed()) return;
  ShowInterstitial_Admob(0);
}

void AdsController::ShowInterstitialAd_Loading_Admob() {
  if (Removed()) return;
  ShowInterstitial_Loading_Admob(0);
}

// The int argument selects the private three-argument overload; nullptr becomes an empty Callback,
// which that overload tests for before it calls _failed itself.
void AdsController::ShowRewardedAd_Admob(Callback _reward) { ShowRewardedAd_Admob(0, std::move(_reward), nullptr); }
void AdsController::ShowRewardedAd_Admob(Callback _reward, Callback _failed) {
  ShowRewardedAd_Admob(0, std::move(_reward), std::move(_failed));
}
void AdsController::ShowRewardedAd_Loading_Admob(Callback _reward) {
  ShowRewarded_Loading_Admob(0, std::move(_reward), nullptr);
}
void AdsController::ShowRewardedAd_Loading_Admob(Callback _reward, Callback _failed) {
  ShowRewarded_Loading_Admob(0, std::move(_reward), std::move(_failed));
}
void AdsController::ShowRewardedInterstitialAd_Admob(Callback _reward) {
  ShowRewardedInterstitialAd_Admob(0, std::move(_reward), nullptr);
}
void AdsController::ShowRewardedInterstitialAd_Admob(Callback _reward, Callback _failed) {
  ShowRewardedInterstitialAd_Admob(0, std::move(_reward), std::move(_failed));
}
void AdsController::ShowRewardedInterstitial_Loading_Admob(Callback _reward) {
  ShowRewardedInterstitial_Loading_Admob(0, std::move(_reward), nullptr);
}
void AdsController::ShowRewardedInterstitial_Loading_Admob(Callback _reward, Callback _failed) {
  ShowRewardedInterstitial_Loading_Admob(0, std::move(_reward), std::move(_failed));
}

void AdsController::Test_ShowReward_Admob() {
  // The reward may arrive after this component is gone; the Ref then reads empty and the reward
  // line is skipped, where a captured this would dangle.
  engine::Ref<AdsController> self(this);
  ShowRewardedAd_Admob(
      0,
      [self] {
        if (self) self->Test_Reward();
      },
      nullptr);
}
void AdsController::Test_ShowRewardLoading_Admob() {
  engine::Ref<AdsController> self(this);
  ShowRewarded_Loading_Admob(
      0,
      [self] {
        if (self) self->Test_Reward();
      },
      nullptr);
}
void AdsController::Test_ShowRewardInter_Admob() {
  engine::Ref<AdsController> self(this);
  ShowRewardedInterstitialAd_Admob(
      0,
      [self] {
        if (self) self->Test_Reward();
      },
      nullptr);
}
void AdsController::Test_ShowRewardInterLoading_Admob() {
  engine::Ref<AdsController> self(this);
  ShowRewardedInterstitial_Loading_Admob(
      0,
      [self] {
        if (self) self->Test_Reward();
      },
      nullptr);
}

void AdsController::ShowInterstitial_Admob(int index) {
  AdmobManager& manager = *_admobManager;
  if (manager._InterstitialAdUnit.empty()) {
    PrintStatus("_InterstitialAdUnit is Null", false);
    return;
  }
  // One call either shows or loads, not both: with nothing ready in the slot the request only
  // prepares an ad, and a later call can show it.
  if (AdmobManager::Ready(manager._interstitialAd, index)) {
    manager.ShowInterstitialAd(index);
  } else {
    manager.RequestAndLoadInterstitialAd(index);
  }
}

// Tries the rewarded ad, then a ready rewarded interstitial in the same slot, and only then
// reports failure. With an empty unit list it writes a status line and returns, running neither
// callback.
void AdsController::ShowRewardedAd_Admob(int index, Callback _reward, Callback _failed) {
  AdmobManager& manager = *_admobManager;
  if (manager._RewardedAdUnit.empty()) {
    PrintStatus("_RewardedAdUnit is Null", false);
    return;
  }
  if (AdmobManager::Ready(manager._rewardedAd, index)) {
    manager.ShowRewardedAd(index, std::move(_reward), std::move(_failed));
    return;
  }
  if (!manager._RewardedInterstitalAdUnit.empty() && AdmobManager::Ready(manager._rewardedInterstitialAd, index)) {
    // The rewarded interstitial stands in for the missing rewarded ad, with the same callbacks.
    manager.RequestAndLoadRewardedAd(index);
    manager.ShowRewardedInterstitalAd(index, std::move(_reward), std::move(_failed));
    return;
  }
  // The caller hears of the failure at once, before the load is requested; the test is needed
  // because the one-callback forms pass an empty _failed.
  if (_failed) _failed();
  manager.RequestAndLoadRewarded_InterstitalAd(index);
}

void AdsController::ShowRewardedInterstitialAd_Admob(int index, Callback _reward, Callback _failed) {
  AdmobManager& manager = *_admobManager;
  if (AdmobManager::Ready(manager._rewardedInterstitialAd, index)) {
    manager.ShowRewardedInterstitalAd(index, std::move(_reward), std::move(_failed));
    return;
  }
  if (_failed) _failed();
  manager.RequestAndLoadRewarded_InterstitalAd(index);
}

void AdsController::ShowInterstitial_Loading_Admob(int index) {
  // Checked before the routine starts, so an unconfigured ad type neither raises the overlay nor
  // stops the time scale.
  if (_admobManager->_InterstitialAdUnit.empty()) {
    PrintStatus("_InterstitialAdUnit is Null", false);
    return;
  }
  StartRoutine(Countdown_Admob(index), "Countdown_Admob");
}

void AdsController::ShowRewarded_Loading_Admob(int index, Callback _reward, Callback _failed) {
  if (_admobManager->_RewardedAdUnit.empty()) {
    PrintStatus("_RewardedAdUnit is Null", false);
    return;
  }
  // The callbacks move into the routine and wait there until the countdown ends, when they go to
  // ShowRewardedAd_Admob.
  StartRoutine(Countdown_Admob(index, std::move(_reward), std::move(_failed)), "Countdown_Admob");
}

void AdsController::ShowRewardedInterstitial_Loading_Admob(int index, Callback _reward, Callback _failed) {
  if (_admobManager->_RewardedInterstitalAdUnit.empty()) {
    PrintStatus("_RewardedInterstitalAdUnit is Null", false);
    return;
  }
  StartRoutine(Countdown_Admob_RewardedInterstitial(index, std::move(_reward), std::move(_failed)),
               "Countdown_Admob_RewardedInterstitial");
}

}  // namespace game
