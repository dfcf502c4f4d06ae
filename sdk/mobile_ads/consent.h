#pragma once
// The consent platform (user messaging): the consent status, its update from the platform's
// servers, and the consent form. The status is kept by the platform across application starts.
// Every completion runs on the main thread, never inside the call that caused it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sdk::mobile_ads {

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };

/// "unknown", "not-required", "required", "obtained".
const char* ConsentStatusName(ConsentStatus status);

struct FormError {
  int errorCode = 0;
  std::string message;
};

/// Test settings of a consent update: a forced geography for the listed test devices.
struct ConsentDebugSettings {
  enum class Geography { Disabled, EEA, NotEEA };
  Geography debugGeography = Geography::Disabled;
  std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
  ConsentDebugSettings consentDebugSettings;
};

using FormCompletion = std::function<void(std::optional<FormError>)>;

/// A loaded consent form; it can be shown once.
class ConsentForm {
 public:
  virtual ~ConsentForm() = default;
  /// Shows the form; `onDismissed` gets an error when it could not be shown.
  virtual void Show(FormCompletion onDismissed) = 0;
};

class ConsentPlatform {
 public:
  virtual ~ConsentPlatform() = default;

  virtual ConsentStatus Status() const = 0;
  /// True when the status is obtained or not required.
  bool CanRequestAds() const {
    const ConsentStatus s = Status();
    return s == ConsentStatus::Obtained || s == ConsentStatus::NotRequired;
  }
  /// Whether the last update found a form to show (only where consent is required).
  virtual bool IsConsentFormAvailable() const = 0;
  /// Asks the platform for the current requirements; `onUpdated` gets an error when that failed.
  virtual void Update(const ConsentRequestParameters& parameters, FormCompletion onUpdated) = 0;
  /// Shows the consent form when the status is required; `onComplete` runs once the form has been
  /// dismissed (or at once when none is needed), with an error when it could not be shown.
  virtual void LoadAndShowConsentFormIfRequired(FormCompletion onComplete) = 0;
  /// Loads a form without showing it.
  virtual void LoadConsentForm(
      std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> onLoaded) = 0;
  /// Forgets the stored status (back to unknown).
  virtual void Reset() = 0;
};

}  // namespace sdk::mobile_ads
