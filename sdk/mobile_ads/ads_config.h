#pragma once
// AdsConfig: how the simulated SDK behaves, read from a JSON file (`arena --ads-config FILE`). Every
// member is optional; the defaults fill every request after a short delay and need no consent.
//
//   {
//     "initialization": {"delay": 0.25, "fails": false},
//     "deviceMemoryMegabytes": 4096,
//     "consent": {"required": true, "answer": "consent", "answerAfter": 1, "latency": 0.2,
//                 "formError": "...", "updateError": "..."},
//     "interstitial": {"latency": 0.5, "fillRate": 1, "error": "No fill.", "noFill": "error",
//                      "closeAfter": 5, "rewardEarned": true, "failToOpenRate": 0, "openError": "...",
//                      "paidValueMicros": 1000},
//     "rewarded": {...}, "rewardedInterstitial": {...}, "appOpen": {...}, "banner": {...}
//   }
//
// Times are real seconds (in a headless run: the runtime's fixed frame time adds them up).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sdk::mobile_ads {

/// Behaviour of one ad format.
struct AdKindConfig {
  double latency = 0.5;                    ///< seconds from a load request to its completion, >= 0
  double fillRate = 1.0;                   ///< chance that a load returns an ad, 0..1
  std::string error = "No fill.";          ///< the message of a load that returns no ad
  bool noFillGivesNeither = false;         ///< a load without an ad completes with neither ad nor error
  std::optional<double> closeAfter = 5.0;  ///< seconds a shown ad stays up; none: until the user closes it
  bool rewardEarned = true;                ///< rewarded kinds: the user watches to the end before closing
  double failToOpenRate = 0.0;             ///< chance that showing fails to open, 0..1
  std::string openError = "The ad failed to show.";
  std::optional<std::int64_t> paidValueMicros = 1000;  ///< value of the paid event; none: an absent value
};

struct ConsentConfig {
  enum class Answer { Consent, Decline, FormError, Wait };
  bool required = false;            ///< the device is in a region where consent is required
  Answer answer = Answer::Consent;  ///< what the user does with the form; Wait: until a script answers
  double answerAfter = 1.0;         ///< seconds the form stays up before the user answers, >= 0
  double latency = 0.2;             ///< seconds a consent update takes, >= 0
  std::string formError = "The consent form could not be shown.";
  std::string updateError;  ///< when set, every consent update fails with this message
};

struct AdsConfig {
  double initializationDelay = 0.25;
  bool initializationFails = false;
  std::optional<int> deviceMemoryMegabytes;  ///< none: the platform's own figure
  ConsentConfig consent;
  AdKindConfig interstitial;
  AdKindConfig rewarded;
  AdKindConfig rewardedInterstitial;
  AdKindConfig appOpen;
  AdKindConfig banner;
};

/// Parses a configuration; on the first fault returns nothing and sets `error` to
/// "<file>: <field path>: <what is wrong>".
std::optional<AdsConfig> ParseAdsConfig(std::string_view text, const std::string& file, std::string& error);
/// Reads and parses a configuration file, as ParseAdsConfig; a file that cannot be read is an error too.
std::optional<AdsConfig> LoadAdsConfig(const std::filesystem::path& path, std::string& error);

}  // namespace sdk::mobile_ads
