#pragma once
// SimulatedMobileAds: the mobile ads SDK and its consent platform for a desktop, where no real one
// exists. It behaves as the real one does towards the game: loads complete after a configured real
// time with an ad, an error or (configurably) neither; a shown ad stays up until the user closes it;
// the consent platform keeps its status in the data folder across runs. What a user would do on a
// phone (close the ad, watch it to the end, answer the consent form) comes from the configuration's
// timings or from the calls below (the script commands `ad` and `consent`).
//
//   sdk::mobile_ads::SimulatedMobileAds ads(config);   // declare before the runtime: it outlives it
//   engine::Runtime runtime(...);
//   ads.Install(runtime);
//
// Every completion and event goes through Runtime::Post, so it reaches the game on the main thread
// between frames and never inside the call that caused it. Random draws come from the platform's
// seeded random source, times from the runtime's unscaled clock: a headless run is deterministic.

#include <memory>
#include <optional>
#include <string>

#include "engine/core/runtime.h"
#include "sdk/mobile_ads/ads_config.h"
#include "sdk/mobile_ads/mobile_ads.h"

namespace sdk::mobile_ads {

namespace detail {
struct SimulationCore;
}
class SimulatedConsentPlatform;

/// The full-screen ad formats.
enum class AdFormat { Interstitial, Rewarded, RewardedInterstitial, AppOpen };

/// The ad on top of the screen, as the window draws it.
struct ShownAd {
  AdFormat format = AdFormat::Interstitial;
  bool rewarded = false;  ///< a rewarded format: watching it to the end pays its reward
  bool rewardGiven = false;
  /// Rewarded formats: the simulated user watches it to the end, so its reward is paid when
  /// secondsLeft runs out.
  bool watchedToTheEnd = false;
  double secondsShown = 0.0;  ///< real seconds since it opened
  /// Real seconds until the simulated user closes it (after watching it to the end when that is
  /// configured); none: it stays up until closed.
  std::optional<double> secondsLeft;
};

class SimulatedMobileAds final : public MobileAds, public engine::FrameService {
 public:
  explicit SimulatedMobileAds(AdsConfig config = {});
  ~SimulatedMobileAds() override;
  SimulatedMobileAds(const SimulatedMobileAds&) = delete;
  SimulatedMobileAds& operator=(const SimulatedMobileAds&) = delete;

  /// Makes this SDK the runtime's MobileAds module, steps it with the frames, lets it hear focus
  /// changes, and reads the stored consent status from the platform's data folder. Call once, before
  /// anything uses the SDK; `runtime` must not outlive this object.
  void Install(engine::Runtime& runtime);

  // --- MobileAds ---
  void SetiOSAppPauseOnBackground(bool pause) override;
  void RaiseAdEventsOnMainThread(bool onMainThread) override;
  void Initialize(std::function<void(std::optional<InitializationStatus>)> onComplete) override;
  void SetRequestConfiguration(const RequestConfiguration& configuration) override;
  RequestConfiguration GetRequestConfiguration() const override;
  void LoadInterstitial(const std::string& adUnitId, const AdRequest& request,
                        LoadCompletion<InterstitialAd> onLoaded) override;
  void LoadRewarded(const std::string& adUnitId, const AdRequest& request,
                    LoadCompletion<RewardedAd> onLoaded) override;
  void LoadRewardedInterstitial(const std::string& adUnitId, const AdRequest& request,
                                LoadCompletion<RewardedInterstitialAd> onLoaded) override;
  void LoadAppOpen(const std::string& adUnitId, const AdRequest& request, LoadCompletion<AppOpenAd> onLoaded) override;
  std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition position) override;
  ConsentPlatform& Consent() override;
  int SystemMemoryMegabytes() const override;

  // --- The user ---
  /// Closes the ad on screen (the last one shown). Returns what is wrong, or empty.
  std::string CloseAdOnScreen();
  /// The user watches the rewarded ad on screen to the end: its reward callback runs; it stays up
  /// until closed. Returns what is wrong, or empty.
  std::string WatchAdToTheEnd();
  /// Answers the consent form on screen. Returns what is wrong, or empty.
  std::string AnswerConsentForm(bool consent);

  // --- What a test or the window may look at ---
  int AdsOnScreen() const;
  /// The ad on top of the screen (the last one shown), or none.
  std::optional<ShownAd> AdOnTop() const;
  bool ConsentFormOnScreen() const;
  /// Load requests made so far, of every format.
  int LoadRequests() const;
  bool Initialized() const;
  bool PauseOnBackground() const;
  bool EventsOnMainThread() const;
  /// The file that keeps the consent status (empty until installed).
  std::filesystem::path ConsentFile() const;

 private:
  void Tick(float seconds) override;
  void FocusChanged(bool hasFocus) override;

  std::shared_ptr<detail::SimulationCore> core_;
  std::unique_ptr<SimulatedConsentPlatform> consent_;
};

}  // namespace sdk::mobile_ads
