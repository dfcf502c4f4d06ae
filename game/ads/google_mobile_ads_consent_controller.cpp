/*
 * Reduces the consent platform's answers to a completion call with an error text or nothing.
 * Gathering first updates the consent information and goes on to the form only if ads still cannot
 * be requested; the privacy options go to the form step directly.
 */
#include "game/ads/google_mobile_ads_consent_controller.h"

#include "engine/core/runtime.h"

namespace game {

thread_local sdk::mobile_ads::Event<> GoogleMobileAdsConsentController::Showform;

sdk::mobile_ads::MobileAds* GoogleMobileAdsConsentController::Sdk() const {
  return GetRuntime().Module<sdk::mobile_ads::MobileAds>();
}

bool GoogleMobileAdsConsentController::CanRequestAds() const {
  sdk::mobile_ads::MobileAds* sdk = Sdk();
  return sdk && sdk->Consent().CanRequestAds();
}

void GoogleMobileAdsConsentController::GatherConsent(Completion onComplete) {
  GetLog().Info("Gathering consent.");
  sdk::mobile_ads::ConsentRequestParameters parameters;
  parameters.tagForUnderAgeOfConsent = false;
  if (!onComplete) return;
  sdk::mobile_ads::MobileAds* sdk = Sdk();
  if (!sdk) return;  // no platform: nothing ever answers
  engine::Ref<GoogleMobileAdsConsentController> self(this);
  // The error branch uses only the captured completion, so it reports even when the component is
  // gone. The steps after it need the component and test the Ref first.
  sdk->Consent().Update(parameters, [self, onComplete](std::optional<sdk::mobile_ads::FormError> error) {
    if (error) {
      onComplete(error->message);
      return;
    }
    if (!self) return;
    self->GetLog().Info("Consent information updated.");
    if (self->CanRequestAds()) {
      onComplete(std::nullopt);
      return;
    }
    self->ShowFormIfRequired(onComplete);
  });
}

void GoogleMobileAdsConsentController::ShowPrivacyOptionsForm(Completion onComplete) {
  GetLog().Info("Showing privacy options form.");
  if (!onComplete) return;
  ShowFormIfRequired(std::move(onComplete));
}

void GoogleMobileAdsConsentController::ShowFormIfRequired(Completion onComplete) {
  sdk::mobile_ads::MobileAds* sdk = Sdk();
  if (!sdk) return;
  // No Ref is needed here, since Showform is static and the completion is captured by value.
  sdk->Consent().LoadAndShowConsentFormIfRequired([onComplete](std::optional<sdk::mobile_ads::FormError> error) {
    if (error) {
      onComplete(error->message);
      return;
    }
    // Subscribers hear of the form before the completion runs.
    if (Showform.HasSubscribers()) Showform.Raise();
    onComplete(std::nullopt);
  });
}

}  // namespace game
