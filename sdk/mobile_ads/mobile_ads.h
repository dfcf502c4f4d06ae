#pragma once
// MobileAds: the mobile ads SDK as the game reaches it. The app installs one implementation in the
// runtime (engine::Runtime::Provide<MobileAds>); the game finds it with Module<MobileAds>(). On a
// desktop that is SimulatedMobileAds; a binding to a real SDK implements the same interface.
//
// Every completion and event is delivered on the main thread, between frames, never inside the call
// that caused it.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sdk/mobile_ads/ad_types.h"
#include "sdk/mobile_ads/ads.h"
#include "sdk/mobile_ads/consent.h"
#include "sdk/mobile_ads/event.h"

namespace sdk::mobile_ads {

template <class Ad>
using LoadCompletion = std::function<void(std::shared_ptr<Ad>, std::optional<AdError>)>;

class MobileAds {
 public:
  virtual ~MobileAds() = default;

  /// iOS only: pause the app while an ad is on screen in the background.
  virtual void SetiOSAppPauseOnBackground(bool pause) = 0;
  /// Raise ad events on the main thread (this SDK always does; the setting is recorded).
  virtual void RaiseAdEventsOnMainThread(bool onMainThread) = 0;
  /// Starts the SDK; `onComplete` gets the status, or nothing when initialisation failed.
  virtual void Initialize(std::function<void(std::optional<InitializationStatus>)> onComplete) = 0;
  virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;
  virtual RequestConfiguration GetRequestConfiguration() const = 0;

  /// Loads an ad for `adUnitId`; `onLoaded` gets the ad or an error (and may get neither).
  virtual void LoadInterstitial(const std::string& adUnitId, const AdRequest& request,
                                LoadCompletion<InterstitialAd> onLoaded) = 0;
  virtual void LoadRewarded(const std::string& adUnitId, const AdRequest& request,
                            LoadCompletion<RewardedAd> onLoaded) = 0;
  virtual void LoadRewardedInterstitial(const std::string& adUnitId, const AdRequest& request,
                                        LoadCompletion<RewardedInterstitialAd> onLoaded) = 0;
  virtual void LoadAppOpen(const std::string& adUnitId, const AdRequest& request,
                           LoadCompletion<AppOpenAd> onLoaded) = 0;
  virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                       AdPosition position) = 0;

  /// The application went to the background or came back to the foreground.
  Event<AppState> AppStateChanged;

  virtual ConsentPlatform& Consent() = 0;

  /// The device's system memory, in megabytes.
  virtual int SystemMemoryMegabytes() const = 0;
};

}  // namespace sdk::mobile_ads
