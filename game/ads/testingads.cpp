/*
 * Forwards each button press to the ads facade and adds nothing but the reward callback for
 * rewarded formats. The facade is looked up through AdsController::Instance on every call, so a
 * replaced controller is picked up at once.
 */
#include "game/ads/testingads.h"

#include "engine/core/runtime.h"
#include "game/ads/ads_controller.h"

namespace game {

// The reward can arrive after this panel is gone, so the callback holds a Ref and does nothing
// once it is empty.
std::function<void()> Testingads::Reward() {
  engine::Ref<Testingads> self(this);
  return [self] {
    if (self) self->REWARD();
  };
}

void Testingads::REWARD() { GetLog().Info("REWARDED"); }

// Precondition for all the forwarders below: a controller must already be registered in Instance.
void Testingads::ShowBanner_Admob(int index) { AdsController::Instance->ShowBannerAd_Admob(index); }
void Testingads::HideBanner_Admob(int index) { AdsController::Instance->HideBannerAd_Admob(index); }
void Testingads::DestroyBanner_Admob(int index) { AdsController::Instance->DestroyBannerAd_Admob(index); }
void Testingads::ShowInterStitial_Admob() { AdsController::Instance->ShowInterstitialAd_Admob(); }
void Testingads::ShowInterStitialLoading_Admob() { AdsController::Instance->ShowInterstitialAd_Loading_Admob(); }
// A fresh callback is built for each press, so REWARD runs when the facade reports the reward, not
// when the button is pressed.
void Testingads::ShowRewarded_Admob() { AdsController::Instance->ShowRewardedAd_Admob(Reward()); }
void Testingads::ShowRewardedLoading_Admob() { AdsController::Instance->ShowRewardedAd_Loading_Admob(Reward()); }
void Testingads::ShowRewardedInterstitial_Admob() {
  AdsController::Instance->ShowRewardedInterstitialAd_Admob(Reward());
}
void Testingads::ShowRewardedInterstitialLoading_Admob() {
  AdsController::Instance->ShowRewardedInterstitial_Loading_Admob(Reward());
}
void Testingads::ShowBanner_MAX(int index) { AdsController::Instance->ShowBannerAd_Max(index); }
void Testingads::HideBanner_MAX(int index) { AdsController::Instance->HideBannerAd_Max(index); }
void Testingads::ShowInterStitial_MAX() { AdsController::Instance->ShowInterstitialAd_Max(); }
void Testingads::ShowRewarded_MAX() { AdsController::Instance->ShowRewardedAd_Max(Reward()); }

}  // namespace game
