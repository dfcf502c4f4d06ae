#pragma once
// The plain values of the mobile ads SDK: errors, ad values, rewards, requests, configuration,
// initialisation status, banner sizes and positions, application states.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sdk::mobile_ads {

/// Why a load or a show failed. `message` is the text form the game writes in its status lines.
struct AdError {
  int code = 0;
  std::string message;
  std::string domain = "com.google.android.gms.ads";
};

/// What an impression earned, reported by the paid event.
struct AdValue {
  enum class Precision { Unknown, Estimated, PublisherProvided, Precise };
  std::int64_t valueMicros = 0;  ///< value in millionths of the currency unit
  std::string currencyCode = "USD";
  Precision precision = Precision::Estimated;
};

/// The reward of a rewarded ad the user watched to the end.
struct Reward {
  std::string type = "coins";
  double amount = 1.0;
};

/// One ad request. The game sends plain ones (no keywords, no extras).
struct AdRequest {
  std::vector<std::string> keywords;
  std::map<std::string, std::string> extras;
};

/// The SDK-wide request settings; unset members keep the SDK's defaults.
struct RequestConfiguration {
  std::optional<bool> tagForChildDirectedTreatment;
  std::optional<bool> tagForUnderAgeOfConsent;
  std::optional<bool> publisherFirstPartyIdEnabled;
  std::optional<std::string> maxAdContentRating;
  std::vector<std::string> testDeviceIds;
};

/// The state of one mediation adapter after initialisation.
struct AdapterStatus {
  bool ready = false;
  std::string description;
  double latencySeconds = 0.0;
};

/// Handed to the initialisation completion: the adapters by class name.
struct InitializationStatus {
  std::map<std::string, AdapterStatus> adapters;
};

/// A banner size in density-independent units. A width of kFullWidth stands for the full screen width.
struct AdSize {
  static constexpr int kFullWidth = -1;
  enum class Type { Standard, AnchoredAdaptive };

  int width = 320;
  int height = 50;
  Type type = Type::Standard;

  static AdSize Banner() { return {320, 50, Type::Standard}; }
  static AdSize MediumRectangle() { return {300, 250, Type::Standard}; }
  static AdSize IABBanner() { return {468, 60, Type::Standard}; }
  static AdSize Leaderboard() { return {728, 90, Type::Standard}; }
  /// The anchored adaptive size for the current orientation at `width` (kFullWidth for the screen's).
  static AdSize CurrentOrientationAnchoredAdaptive(int width);

  bool operator==(const AdSize&) const = default;
};

/// Where a banner is anchored on the screen.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

/// The application's state as the SDK reports it.
enum class AppState { Background, Foreground };

/// "Background" or "Foreground".
const char* AppStateName(AppState state);

}  // namespace sdk::mobile_ads
