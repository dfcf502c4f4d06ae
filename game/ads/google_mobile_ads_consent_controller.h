#pragma once
// GoogleMobileAdsConsentController: gathers the user's consent through the SDK's consent platform
// before ads are requested. It keeps no state: the platform keeps the consent status across starts.

#include <functional>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "sdk/mobile_ads/event.h"
#include "sdk/mobile_ads/mobile_ads.h"

namespace game {

class GoogleMobileAdsConsentController : public engine::Component {
 public:
  /// Gets the error text, or nothing when gathering ended without error.
  using Completion = std::function<void(std::optional<std::string>)>;

  /// Raised after a consent form was dismissed without error. Nothing in the game subscribes.
  static thread_local sdk::mobile_ads::Event<> Showform;

  /// True when the consent status is obtained or not required (false without an SDK).
  bool CanRequestAds() const;
  /// Updates the consent information and shows the form if the platform requires one.
  void GatherConsent(Completion onComplete);
  /// Shows the consent form again if the platform requires one.
  void ShowPrivacyOptionsForm(Completion onComplete);

 private:
  sdk::mobile_ads::MobileAds* Sdk() const;
  /// Loads and shows the form if required, then reports to `onComplete`.
  void ShowFormIfRequired(Completion onComplete);
};

}  // namespace game
