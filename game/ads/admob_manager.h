#pragma once
// AdmobManager: the game's whole mobile ads integration. It sits beside the ads facade, which starts
// it when created: start-up sequence, low-memory opt-out, consent, SDK initialisation and the
// staggered first loads (admob_manager.cpp); interstitial, rewarded and rewarded-interstitial slots
// (admob_full_screen.cpp); the switched-off banner interface (admob_banners.cpp); the app-open ad
// (admob_app_open.cpp). At most one full-screen ad is up at a time (the full-screen guard).
//
// Nothing is loaded or shown while the consent status does not allow ad requests: every load goes
// through RequestFromSdk, which keeps a load asked for too early until consent allows it, and a held
// ad counts as not ready while consent does not allow it.
//
// The SDK is the runtime's sdk::mobile_ads::MobileAds module; without one, requests go unanswered.
// Refusals and progress are status lines (PrintStatus), written only while the facade's DebugMode is on.

#include <any>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/platform.h"
#include "engine/core/ref.h"
#include "game/ads/ad_unit_descriptors.h"
#include "sdk/mobile_ads/event.h"
#include "sdk/mobile_ads/mobile_ads.h"

namespace game {

class GoogleMobileAdsConsentController;

/// What one full-screen ad kind (interstitial, rewarded, rewarded interstitial) does differently from
/// the others: its slots, its SDK load call, its status lines and orders of steps (admob_full_screen.cpp).
template <class Ad, class Unit>
struct FullScreenKind;

class AdmobManager : public engine::Component {
 public:
  using Callback = std::function<void()>;
  using Clock = std::int64_t;  ///< local wall-clock time in whole seconds

  // --- Set-up ---
  static thread_local bool DictUpdated;
  engine::Ref<GoogleMobileAdsConsentController> _consentController;
  /// Raised right after a full-screen ad is shown, and when one closes or fails to show its content.
  sdk::mobile_ads::Event<> FullScreenAd_Shown;
  sdk::mobile_ads::Event<> FullScreenAd_Closed;
  bool _UseMediation = false;
  bool _UseRemoteConfig = false;
  /// Use the SDK's public test ad units; the facade hands its TestMode over before start-up.
  bool _TestMode = true;
  bool StopShowingAdsOnLowEndDevices = false;
  /// Threshold of the low-memory rule, in whole gigabytes of 1024 megabytes.
  int minRamSize_GB = 1;
  float deviceRam = 0.0f;  ///< megabytes, measured at start-up
  bool lowRam = false;
  std::map<std::string, std::any> tempdict;
  /// No value: not requested (or the last attempt failed); false: requested; true: complete.
  static thread_local std::optional<bool> _isInitialized;

  // --- Banners (switched off) ---
  int bannerInc = 0;
  bool HideBannerWhenShowingFullScreenAd = false;
  std::vector<std::shared_ptr<sdk::mobile_ads::BannerView>> _bannerViews;
  std::vector<bool> _bannerLoaded;
  std::vector<bool> _bannerShowing;
  std::vector<bool> _bannerShowingForAllADs;
  std::vector<std::string> _BannerAdId;
  std::vector<_bannerAd> _BannerAdUnit;

  // --- Interstitial slots ---
  std::vector<std::shared_ptr<sdk::mobile_ads::InterstitialAd>> _interstitialAd;
  std::vector<std::string> InterstitialAdId;
  bool isShowingInterstitial = false;
  std::vector<_InterstitialAd> _InterstitialAdUnit;

  // --- Rewarded slots ---
  std::vector<std::shared_ptr<sdk::mobile_ads::RewardedAd>> _rewardedAd;
  std::vector<std::string> RewardedAdId;
  bool isShowingRewarded = false;
  std::vector<_RewardedAd> _RewardedAdUnit;

  // --- Rewarded-interstitial slots ---
  std::vector<std::shared_ptr<sdk::mobile_ads::RewardedInterstitialAd>> _rewardedInterstitialAd;
  std::vector<std::string> RewardedInterstitialAdId;
  bool isShowingRewardedInterstitial = false;
  std::vector<_RewardedInterstitalAd> _RewardedInterstitalAdUnit;

  // --- App open ---
  static constexpr Clock TIMEOUT = 4 * 60 * 60;  ///< seconds a loaded app-open ad may be shown
  Clock _expireTime = std::numeric_limits<Clock>::min();
  std::shared_ptr<sdk::mobile_ads::AppOpenAd> _appOpenAd;
  std::string _AppOpenAdId;
  bool isShowingAppopen = false;
  bool CanShowAppOpen = true;
  bool CanShowAppOpenAtStartup = true;
  bool HideTopBannersWhenShowingAppOpen = false;
  _appOpen _AppOpenAdUnit;
  bool firstrun = false;

  // --- Operations ---
  /// The start-up sequence; the facade calls it once, at its creation.
  void StartFunctions();
  void RemoteConfigUpdate();
  void JsonDataUpdate();

  void RequestAndLoadInterstitialAd(int index);
  void ShowInterstitialAd(int index);
  void DestroyInterstitialAd(int index);
  void RequestAndLoadRewardedAd(int index);
  /// `_reward` when the reward is earned, `_failed` when there is nothing to show; either may be empty.
  void ShowRewardedAd(int index, Callback _reward, Callback _failed);
  void DestroyRewardedlAd(int index);
  void RequestAndLoadRewarded_InterstitalAd(int index);
  void ShowRewardedInterstitalAd(int index, Callback _reward, Callback _failed);
  void DestroyRewarded_InterstitalAd(int index);

  void Show_BannerAd(int index);
  void Hide_BannerAd(int index);
  void Destroy_BannerAd(int index);
  void HideActiveBanners();
  void ShowActiveBanners();
  void HideActiveBannersForAppOpen();
  void ShowActiveBannersForAppOpen();

  void LoadAppOpenAd();
  void ShowAppOpenAdIfAvailable();
  void DestroyAppOpenAd();

  /// Whether slot `index` of `slots` holds an ad that can be shown now (false out of range).
  template <class Ad>
  static bool Ready(const std::vector<std::shared_ptr<Ad>>& slots, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < slots.size() && slots[static_cast<std::size_t>(index)] &&
           slots[static_cast<std::size_t>(index)]->CanShowAd();
  }
  /// Whether slot `index` holds an ad at all (false out of range).
  template <class Ad>
  static bool Holds(const std::vector<std::shared_ptr<Ad>>& slots, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < slots.size() && slots[static_cast<std::size_t>(index)];
  }
  /// The application-state subscriptions this manager holds (one from creation, one from initialisation).
  std::size_t AppStateSubscriptions() const { return appStateSubscriptions_.size(); }

 protected:
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  void AssignRemoteConfigValues();
  void UpdateJsonData() {}
  void StartRemoteConfigAdUnits() {}
  void PrintStatus(const std::string& _string, bool errorLog);
  bool AnyFullScreenAdShowing() const;
  bool AnyFullScreenAdShowing_Admob() const;
  sdk::mobile_ads::AdRequest CreateAdRequest() const { return {}; }
  void Start_UserConsent();
  void InitializeGoogleMobileAdsConsent();
  void InitializeGoogleMobileAds();
  void OnInitialized(std::optional<sdk::mobile_ads::InitializationStatus> status);
  void StartStuff();
  void InitiliazeStuff();
  engine::Routine InitiliazeAdUnits();

  void Start_Interstitial();
  void InitializeTestInterstitialAdIds();
  void InitializeRealInterstitialAdIds();
  void Start_Rewarded();
  void InitializeTestRewardedAdIds();
  void InitializeRealRewardedAdIds();
  void Start_RewardedInterstitial();
  void InitializeTestRewardedInterstitialAdIds();
  void InitializeRealRewardedInterstitialAdIds();

  // The one implementation of the full-screen slots that the named operations above forward to.
  template <class Ad, class Unit>
  void StartFullScreenSlots(const FullScreenKind<Ad, Unit>& kind);
  template <class Ad, class Unit>
  void InitializeTestAdIds(const FullScreenKind<Ad, Unit>& kind);
  template <class Ad, class Unit>
  void InitializeRealAdIds(const FullScreenKind<Ad, Unit>& kind);
  /// Whether a load, show or destroy of the kind stops before it starts (low memory, or no ad units
  /// authored), after saying so; a missing-units line only with `saysUnitsMissing`.
  template <class Ad, class Unit>
  bool FullScreenRefused(const FullScreenKind<Ad, Unit>& kind, bool saysUnitsMissing);
  template <class Ad, class Unit>
  void RequestAndLoadFullScreenAd(const FullScreenKind<Ad, Unit>& kind, int index);
  template <class Ad, class Unit>
  void ShowFullScreenAd(const FullScreenKind<Ad, Unit>& kind, int index, Callback _reward, Callback _failed);
  template <class Ad, class Unit>
  void DestroyFullScreenAd(const FullScreenKind<Ad, Unit>& kind, int index);
  /// The ad in slot `index` left the screen (closed, or failed to open): reload the slot, clear the
  /// kind's flag and raise FullScreenAd_Closed, in the kind's order.
  template <class Ad, class Unit>
  static void EndFullScreenAd(const engine::Ref<AdmobManager>& self, const FullScreenKind<Ad, Unit>& kind, int index);

  void Start_Banner();
  void InitializeTestBannerAdIds() {}
  void InitializeRealBannerAdIds() {}
  void InitializeBannerViews() {}
  std::shared_ptr<sdk::mobile_ads::BannerView> RequestBanner(int index);
  void OnBannerAdLoaded(int /*index*/) {}
  void OnBannerAdLoadFailed(const sdk::mobile_ads::AdError& /*error*/, int /*index*/) {}

  void Start_AppOpen();
  void InitializeTestAppOpenAdId();
  void InitializeRealAppOpenAdId();
  void OnAppStateChanged(sdk::mobile_ads::AppState state);
  void RegisterEventHandlers(const std::shared_ptr<sdk::mobile_ads::AppOpenAd>& ad);
  void SubscribeAppState();

  sdk::mobile_ads::MobileAds* Sdk() const;
  /// Whether the consent status lets ads be requested and shown now (never without a consent component).
  bool ConsentAllowsAds() const;
  /// The one way a load reaches the SDK. While consent does not allow ad requests the load is kept
  /// instead, the latest one per slot (`slot` and `index` name it), and made once consent allows them.
  void RequestFromSdk(const void* slot, int index, std::function<void(sdk::mobile_ads::MobileAds&)> load);
  /// Makes the loads kept for consent, in the order they were asked for, if consent allows them now.
  void MakeLoadsKeptForConsent();
  /// Local wall-clock time, in whole seconds.
  Clock Now() const;
  /// The facade's black backdrop, when a facade with one exists.
  void SetBackdrop(bool shown) const;

  std::vector<sdk::mobile_ads::Event<sdk::mobile_ads::AppState>::Subscription> appStateSubscriptions_;
  struct KeptLoad {
    const void* slot;
    int index;
    std::function<void(sdk::mobile_ads::MobileAds&)> load;
  };
  std::vector<KeptLoad> loadsKeptForConsent_;
};

/// Seconds since 1970-01-01 of a local date and time, for ordering and adding spans.
AdmobManager::Clock LocalSeconds(const engine::LocalTime& time);

}  // namespace game
