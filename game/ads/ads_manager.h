#pragma once
// AdsManager: the game's older, self-contained ads component, independent of the ads facade: one
// banner, one interstitial and one rewarded ad, and the consent information with a consent form that
// is loaded but never shown. Nothing in the game refers to it; controls may be bound to its
// operations. Placed in a scene, it starts on its own: consent update, SDK initialisation and the
// first interstitial load. Its messages go straight to the log (no status lines).

#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "sdk/mobile_ads/mobile_ads.h"

namespace game {

class AdsManager : public engine::Component {
 public:
  /// The first live instance.
  static thread_local engine::Ref<AdsManager> instance;

  std::shared_ptr<sdk::mobile_ads::BannerView> bannerView;
  std::string appID;  ///< no operation reads it
  std::string InterAdID;
  std::string BannerAdID;
  std::string rewardId;

  /// Asks the consent platform to forget its stored consent information.
  void ResetConsent();
  /// A new standard banner (320 × 50) at the top, replacing the one there is.
  void CreateBannerView();
  void LoadBannerAd();
  void DestroyBanner();
  void LoadInterAd();
  /// Shows the interstitial if ready ("Inter not ready" otherwise); the next one loads 0.01 s of game time later.
  void ShowInterAd();
  void DestroyInterAd();
  void LoadRewardAd();
  void ShowRewardAd();
  bool RewardAdAvailable() const;

  /// Waits `time` seconds of game time, then loads (started under the names "LoadInterAd" and "LoadRewardAd").
  engine::Routine LoadInterAd(float time);
  engine::Routine LoadRewardAd(float time);

 protected:
  void OnFirstFrame() override;

 private:
  void OnConsentInfoUpdated(std::optional<sdk::mobile_ads::FormError> error);
  void LoadConsentForm();
  void OnLoadConsentForm(std::shared_ptr<sdk::mobile_ads::ConsentForm> consentForm,
                         std::optional<sdk::mobile_ads::FormError> error);
  sdk::mobile_ads::MobileAds* Sdk() const;

  std::shared_ptr<sdk::mobile_ads::ConsentForm> _consentForm;
  std::shared_ptr<sdk::mobile_ads::InterstitialAd> interstitial;
  std::shared_ptr<sdk::mobile_ads::RewardedAd> rewardAd;
};

}  // namespace game
