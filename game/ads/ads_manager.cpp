/*
 * Loads and shows ads through the SDK module, holding at most one ad of each format. The first
 * frame starts the consent update, the SDK and a timed interstitial load in one go; the answers
 * arrive later in callbacks. A full-screen load empties its slot before asking for a new ad and
 * the callback fills it, so a show call in between finds nothing ready. Without an SDK module,
 * Sdk() gives null and the requests are skipped.
 */
#include "game/ads/ads_manager.h"

#include "engine/core/runtime.h"
#include "game/state/game_manager.h"
#include "game/state/single_instance.h"

namespace game {

// The slot is per thread, so code on another thread sees its own, separate instance.
thread_local engine::Ref<AdsManager> AdsManager::instance;

sdk::mobile_ads::MobileAds* AdsManager::Sdk() const { return GetRuntime().Module<sdk::mobile_ads::MobileAds>(); }

void AdsManager::OnFirstFrame() {
  // A duplicate goes at the end of the frame, yet still asks for consent, starts the SDK and loads.
  ClaimInstance(instance, *this);
  GetRuntime().DontDestroyOnLoad(Object());
  sdk::mobile_ads::MobileAds* sdk = Sdk();
  if (sdk) {
    // The callback may run after this component is gone, so it holds a Ref and tests it before use
    // instead of capturing a bare this.
    engine::Ref<AdsManager> self(this);
    sdk::mobile_ads::ConsentRequestParameters parameters;
    parameters.tagForUnderAgeOfConsent = false;
    sdk->Consent().Update(parameters, [self](std::optional<sdk::mobile_ads::FormError> error) {
      if (self) self->OnConsentInfoUpdated(std::move(error));
    });
    sdk->Initialize([](std::optional<sdk::mobile_ads::InitializationStatus>) {});
  }
  StartRoutine(LoadInterAd(0.01f), "LoadInterAd");
}

void AdsManager::OnConsentInfoUpdated(std::optional<sdk::mobile_ads::FormError> error) {
  if (error) {
    GetLog().Error(error->message);
    return;
  }
  sdk::mobile_ads::MobileAds* sdk = Sdk();
  // The module is fetched again because this runs later than the request, and a form is loaded
  // only when the platform has one to offer.
  if (sdk && sdk->Consent().IsConsentFormAvailable()) LoadConsentForm();
}

void AdsManager::LoadConsentForm() {
  sdk::mobile_ads::MobileAds* sdk = Sdk();
  if (!sdk) return;
  engine::Ref<AdsManager> self(this);
  sdk->Consent().LoadConsentForm(
      [self](std::shared_ptr<sdk::mobile_ads::ConsentForm> form, std::optional<sdk::mobile_ads::FormError> error) {
        if (self) self->OnLoadConsentForm(std::move(form), std::move(error));
      });
}

void AdsManager::OnLoadConsentForm(std::shared_ptr<sdk::mobile_ads::ConsentForm> consentForm,
                                   std::optional<sdk::mobile_ads::FormError> error) {
  if (error) {
    GetLog().Error(error->message);
    return;
  }
  _consentForm = std::move(consentForm);
}

void AdsManager::ResetConsent() {
  if (sdk::mobile_ads::MobileAds* sdk = Sdk()) sdk->Consent().Reset();
}

engine::Routine AdsManager::LoadInterAd(float time) {
  // Control returns to the engine here. The call after the wait has no argument, so it picks the
  // plain overload rather than making another routine.
  co_await engine::WaitSeconds{time};
  LoadInterAd();
}

engine::Routine AdsManager::LoadRewardAd(float time) {
  co_await engine::WaitSeconds{time};
  LoadRewardAd();
}

void AdsManager::CreateBannerView() {
  if (bannerView) DestroyBanner();
  if (sdk::mobile_ads::MobileAds* sdk = Sdk())
    bannerView = sdk->CreateBannerView(BannerAdID, sdk::mobile_ads::AdSize::Banner(), sdk::mobile_ads::AdPosition::Top);
}

void AdsManager::LoadBannerAd() {
  // A view is made on demand. The second test covers a missing SDK, where CreateBannerView leaves
  // bannerView null.
  if (!bannerView) CreateBannerView();
  if (bannerView) bannerView->LoadAd(sdk::mobile_ads::AdRequest{});
}

void AdsManager::DestroyBanner() {
  if (!bannerView) return;
  bannerView->Destroy();
  bannerView = nullptr;
}

void AdsManager::LoadInterAd() {
  if (interstitial) DestroyInterAd();
  sdk::mobile_ads::MobileAds* sdk = Sdk();
  if (!sdk) return;
  engine::Ref<AdsManager> self(this);
  sdk->LoadInterstitial(
      InterAdID, sdk::mobile_ads::AdRequest{},
      [self](std::shared_ptr<sdk::mobile_ads::InterstitialAd> ad, std::optional<sdk::mobile_ads::AdError> error) {
        if (!self) return;
        // A null ad counts as a failure even without an error; the log line then ends after the
        // colon. The slot stays empty until another load succeeds.
        if (!ad || error) {
          self->GetLog().Error("interstitial failed: " + (error ? error->message : std::string()));
          return;
        }
        self->interstitial = std::move(ad);
      });
}

void AdsManager::ShowInterAd() {
  if (!interstitial || !interstitial->CanShowAd()) {
    GetLog().Info("Inter not ready");
    return;
  }
  interstitial->Show();
  StartRoutine(LoadInterAd(0.01f), "LoadInterAd");
}

void AdsManager::DestroyInterAd() {
  if (!interstitial) return;
  interstitial->Destroy();
  interstitial = nullptr;
}

void AdsManager::LoadRewardAd() {
  if (rewardAd) {
    rewardAd->Destroy();
    rewardAd = nullptr;
  }
  sdk::mobile_ads::MobileAds* sdk = Sdk();
  if (!sdk) return;
  engine::Ref<AdsManager> self(this);
  sdk->LoadRewarded(
      rewardId, sdk::mobile_ads::AdRequest{},
      [self](std::shared_ptr<sdk::mobile_ads::RewardedAd> ad, std::optional<sdk::mobile_ads::AdError> error) {
        if (!self) return;
        if (!ad || error) {
          self->GetLog().Error("reward failed: " + (error ? error->message : std::string()));
          return;
        }
        self->rewardAd = std::move(ad);
      });
}

void AdsManager::ShowRewardAd() {
  if (!RewardAdAvailable()) return;
  engine::Ref<AdsManager> self(this);
  // The callback runs when the SDK reports the reward. The next ad is requested 1 s of game time
  // later, and only if watchingFreeCoinsAd is set at that moment.
  rewardAd->Show([self](sdk::mobile_ads::Reward) {
    // The coins are not paid here; only the next ad is fetched, for the free-coins offer.
    if (self && GameManager::instance->watchingFreeCoinsAd)
      self->StartRoutine(self->LoadRewardAd(1.0f), "LoadRewardAd");
  });
}

bool AdsManager::RewardAdAvailable() const { return rewardAd && rewardAd->CanShowAd(); }

}  // namespace game
