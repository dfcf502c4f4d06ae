/*
 * Drives start-up and decides when an ad request may go out. Unless it stops for remote config,
 * StartFunctions builds ids and slots, then measures memory; on a device with enough of it,
 * control passes to consent, SDK initialisation and a routine that fills the slots one by one.
 * Loads requested before consent wait in loadsKeptForConsent_ and are made when consent is
 * gathered or a later request finds it granted. _isInitialized keeps the two paths into
 * initialisation from running it twice.
 */
#include "game/ads/admob_manager.h"

#include "engine/core/runtime.h"
#include "game/ads/ads_controller.h"
#include "game/ads/google_mobile_ads_consent_controller.h"

namespace game {

thread_local bool AdmobManager::DictUpdated = false;
// Static, so it outlives a manager: a new one on the same thread finds the value and does not
// initialise again. Each thread has its own copy.
thread_local std::optional<bool> AdmobManager::_isInitialized;

AdmobManager::Clock LocalSeconds(const engine::LocalTime& time) {
  // Days from the civil date (proleptic Gregorian), after Howard Hinnant's algorithm.
  const std::int64_t y = time.year - (time.month <= 2 ? 1 : 0);
  // Division truncates toward zero, so negative years are shifted first to round down: year -1
  // gives -400 / 400 = -1, not 0.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  // Counts months from March (March 0, January 10, February 11), which puts the leap day at the
  // end of the counted year.
  const std::int64_t mp = (time.month + 9) % 12;
  const std::int64_t doy = (153 * mp + 2) / 5 + time.day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01: y 1969, era 4, yoe 369, mp 10, doy 306, doe 134685 + 92 - 3 + 306 = 135080,
  // and 584388 + 135080 - 719468 = 0 days.
  const std::int64_t days = era * 146097 + doe - 719468;
  return days * 86400 + time.hour * 3600 + time.minute * 60 + time.second;
}

sdk::mobile_ads::MobileAds* AdmobManager::Sdk() const { return GetRuntime().Module<sdk::mobile_ads::MobileAds>(); }

bool AdmobManager::ConsentAllowsAds() const { return _consentController && _consentController->CanRequestAds(); }

void AdmobManager::RequestFromSdk(const void* slot, int index, std::function<void(sdk::mobile_ads::MobileAds&)> load) {
  sdk::mobile_ads::MobileAds* sdk = Sdk();
  // Without an SDK module the load is dropped, not kept.
  if (!sdk) return;
  if (!ConsentAllowsAds()) {
    // Asked for before consent is known, or without it: the request waits for consent.
    for (KeptLoad& kept : loadsKeptForConsent_) {
      // A replaced load keeps its place in the queue: after A, B and a newer A, the order is the
      // newer A, then B.
      if (kept.slot == slot && kept.index == index) {
        kept.load = std::move(load);
        return;
      }
    }
    loadsKeptForConsent_.push_back({slot, index, std::move(load)});
    return;
  }
  // Older waiting loads go out before this one, in case consent was granted since they were kept.
  MakeLoadsKeptForConsent();
  load(*sdk);
}

void AdmobManager::MakeLoadsKeptForConsent() {
  if (loadsKeptForConsent_.empty() || !ConsentAllowsAds()) return;
  sdk::mobile_ads::MobileAds* sdk = Sdk();
  if (!sdk) return;
  // The list is moved out before the loop because a load may lead back into RequestFromSdk, which
  // could change the list while it is being walked.
  std::vector<KeptLoad> kept = std::move(loadsKeptForConsent_);
  loadsKeptForConsent_.clear();
  for (KeptLoad& each : kept) each.load(*sdk);
}

AdmobManager::Clock AdmobManager::Now() const { return LocalSeconds(GetRuntime().GetPlatform().Now()); }

void AdmobManager::SetBackdrop(bool shown) const {
  if (AdsController::Instance && AdsController::Instance->BlackBackgroundImage)
    AdsController::Instance->BlackBackgroundImage->SetActive(shown);
}

void AdmobManager::OnCreated() { SubscribeAppState(); }

void AdmobManager::OnDestroyed() {
  // One subscription goes, as one was made at creation; a second one from initialisation stays.
  sdk::mobile_ads::MobileAds* sdk = Sdk();
  if (sdk && !appStateSubscriptions_.empty()) {
    sdk->AppStateChanged.Remove(appStateSubscriptions_.back());
    appStateSubscriptions_.pop_back();
  }
}

// Each call adds a subscription without looking for an earlier one, so after initialisation one
// state change can reach OnAppStateChanged twice. If the first call showed the ad, the guard turns
// the second away.
void AdmobManager::SubscribeAppState() {
  sdk::mobile_ads::MobileAds* sdk = Sdk();
  if (!sdk) return;
  engine::Ref<AdmobManager> self(this);
  appStateSubscriptions_.push_back(sdk->AppStateChanged.Add([self](sdk::mobile_ads::AppState state) {
    if (self) self->OnAppStateChanged(state);
  }));
}

void AdmobManager::PrintStatus(const std::string& _string, bool errorLog) {
  (void)errorLog;  // every line is an ordinary one
  if (AdsController::Instance && AdsController::Instance->DebugMode) GetLog().Info(_string);
}

bool AdmobManager::AnyFullScreenAdShowing() const { return AnyFullScreenAdShowing_Admob(); }

// One raised flag of any kind blocks the shows of all four.
bool AdmobManager::AnyFullScreenAdShowing_Admob() const {
  return isShowingAppopen || isShowingInterstitial || isShowingRewarded || isShowingRewardedInterstitial;
}

void AdmobManager::RemoteConfigUpdate() {
  if (_UseRemoteConfig && !_TestMode) PrintStatus("Import Firebase RemoteConfig Or Check if TextMode is Active", false);
}

void AdmobManager::JsonDataUpdate() { GetLog().Error("Import Firebase RemoteConfig"); }

void AdmobManager::AssignRemoteConfigValues() { PrintStatus("Remote Config AssignRemoteConfigValues assigned", false); }

void AdmobManager::StartFunctions() {
  if (sdk::mobile_ads::MobileAds* sdk = Sdk()) {
    sdk->SetiOSAppPauseOnBackground(true);
    sdk->RaiseAdEventsOnMainThread(true);
  }
  if (_UseRemoteConfig && !_TestMode) {
    PrintStatus("Import Firebase RemoteConfig", false);
    return;
  }
  // Ids and slots must exist before the first slot load, which checks its index against them.
  StartStuff();
  InitiliazeStuff();
}

void AdmobManager::StartStuff() {
  Start_Banner();
  Start_Interstitial();
  Start_Rewarded();
  Start_RewardedInterstitial();
  Start_AppOpen();
}

void AdmobManager::InitiliazeStuff() {
  sdk::mobile_ads::MobileAds* sdk = Sdk();
  deviceRam =
      static_cast<float>(sdk ? sdk->SystemMemoryMegabytes() : GetRuntime().GetPlatform().SystemMemoryMegabytes());
  // With minRamSize_GB at 2 the limit is 2048: a device with 1800 megabytes stops here, before
  // consent and SDK initialisation, while one with exactly 2048 goes on.
  if (StopShowingAdsOnLowEndDevices && deviceRam < static_cast<float>(minRamSize_GB) * 1024.0f) {
    lowRam = true;
    return;
  }
  Start_UserConsent();
}

void AdmobManager::Start_UserConsent() {
  // Consent may already stand from before, so initialisation need not wait for the gathering,
  // which runs regardless.
  if (_consentController->CanRequestAds()) InitializeGoogleMobileAds();
  InitializeGoogleMobileAdsConsent();
}

void AdmobManager::InitializeGoogleMobileAdsConsent() {
  PrintStatus("Google Mobile Ads gathering consent.", false);
  engine::Ref<AdmobManager> self(this);
  _consentController->GatherConsent([self](std::optional<std::string> error) {
    if (!self) return;
    if (error) {
      self->PrintStatus("Failed to gather consent with error: " + *error, false);
    } else {
      self->PrintStatus("Google Mobile Ads consent updated.", false);
    }
    // Tested even after an error, since a failed update need not mean that requests are
    // disallowed. The second call into initialisation returns at once if the first was made.
    if (self->_consentController->CanRequestAds()) {
      self->InitializeGoogleMobileAds();
      self->MakeLoadsKeptForConsent();
    }
  });
}

void AdmobManager::InitializeGoogleMobileAds() {
  // Any value, requested or complete, stops a repeat; a reported failure clears it so that a later
  // call can try again.
  if (_isInitialized.has_value()) return;
  _isInitialized = false;
  PrintStatus("Google Mobile Ads Initializing.", false);
  sdk::mobile_ads::MobileAds* sdk = Sdk();
  if (sdk) {
    engine::Ref<AdmobManager> self(this);
    sdk->Initialize([self](std::optional<sdk::mobile_ads::InitializationStatus> status) {
      if (self) self->OnInitialized(std::move(status));
    });
  }
  if (_TestMode) {
    StartRoutine(InitiliazeAdUnits(), "InitiliazeAdUnits");
  } else if (_consentController->CanRequestAds() && sdk) {
    sdk::mobile_ads::RequestConfiguration configuration;
    configuration.tagForChildDirectedTreatment = false;
    configuration.tagForUnderAgeOfConsent = false;
    configuration.publisherFirstPartyIdEnabled = true;
    sdk->SetRequestConfiguration(configuration);
  }
}

// Loads, subscription and the app-open request follow whether initialisation succeeded or failed.
void AdmobManager::OnInitialized(std::optional<sdk::mobile_ads::InitializationStatus> status) {
  if (status) {
    _isInitialized = true;
    PrintStatus("Google Mobile Ads initialization complete.", false);
  } else {
    _isInitialized.reset();
    PrintStatus("Google Mobile Ads initialization failed.", false);
  }
  StartRoutine(InitiliazeAdUnits(), "InitiliazeAdUnits");
  SubscribeAppState();
  LoadAppOpenAd();
}

// Two interstitial units, one rewarded and one rewarded interstitial are requested after about 1,
// 2, 3 and 4 seconds, in that order.
engine::Routine AdmobManager::InitiliazeAdUnits() {
  // One request a second of real time, so the first loads do not all go out together.
  for (std::size_t i = 0; i < _InterstitialAdUnit.size(); ++i) {
    co_await engine::WaitRealSeconds{1.0f};
    RequestAndLoadInterstitialAd(static_cast<int>(i));
  }
  for (std::size_t i = 0; i < _RewardedAdUnit.size(); ++i) {
    co_await engine::WaitRealSeconds{1.0f};
    RequestAndLoadRewardedAd(static_cast<int>(i));
  }
  for (std::size_t i = 0; i < _RewardedInterstitalAdUnit.size(); ++i) {
    co_await engine::WaitRealSeconds{1.0f};
    RequestAndLoadRewarded_InterstitalAd(static_cast<int>(i));
  }
  co_await engine::NextFrame{};
}

}  // namespace game
