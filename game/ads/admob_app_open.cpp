// The app-open ad of the AdMob manager: one ad loaded ahead, usable for four hours, shown when the
// game returns to the foreground (and once at start-up while the first scene is up).

#include "engine/core/runtime.h"
#include "game/ads/admob_manager.h"
#include "game/ads/ads_controller.h"

namespace game {
namespace {

constexpr const char* kLowRam = "LowRAM so returning without destroy banner";
constexpr const char* kTestAppOpen = "ca-app-pub-3940256099942544/9257395921";

}  // namespace

// The id is set before the load because LoadAppOpenAd copies _AppOpenAdId into its request; an id
// set afterwards would miss the request already made.
void AdmobManager::Start_AppOpen() {
  if (_TestMode) {
    InitializeTestAppOpenAdId();
  } else {
    InitializeRealAppOpenAdId();
  }
  LoadAppOpenAd();
}

void AdmobManager::InitializeTestAppOpenAdId() { _AppOpenAdId = kTestAppOpen; }

void AdmobManager::InitializeRealAppOpenAdId() { _AppOpenAdId = TrimmedAdUnitId(_AppOpenAdUnit.ANDROID); }

void AdmobManager::LoadAppOpenAd() {
  PrintStatus("Loading app open ad.", false);
  if (lowRam) {
    PrintStatus(kLowRam, false);
    return;
  }
  if (!CanShowAppOpen) {
    PrintStatus("CanShowAppOpen =false", false);
    return;
  }
  // The answer may arrive after the manager is gone, so the callback holds a Ref and tests it
  // before touching a member.
  engine::Ref<AdmobManager> self(this);
  auto onLoaded = [self](std::shared_ptr<sdk::mobile_ads::AppOpenAd> ad,
                         std::optional<sdk::mobile_ads::AdError> error) {
    if (!self) return;
    AdmobManager& m = *self.Get();
    if (error) {
      m.PrintStatus("App open ad failed to load an ad with error : " + error->message, false);
      return;
    }
    if (!ad) {
      m.PrintStatus("Unexpected error: App open ad load event fired with  null ad and null error.", false);
      return;
    }
    m.PrintStatus("App open ad loaded ", false);
    m._appOpenAd = ad;
    // The limit counts from the load, not from the show: an ad loaded at second 1000 gets 1000 +
    // 14400 = 15400.
    m._expireTime = m.Now() + TIMEOUT;
    // Handlers go on before the possible show on the next line, so that show's events are heard.
    m.RegisterEventHandlers(ad);
    // Only the first ad that loads gets this start-up chance, and loses it if another scene is
    // active by then. A failed load returns earlier and leaves the chance to the next one.
    if (m.CanShowAppOpenAtStartup && m.GetRuntime().ActiveScene().BuildIndex() == 0) m.ShowAppOpenAdIfAvailable();
    m.CanShowAppOpenAtStartup = false;
  };
  // The address of _appOpenAd and index 0 identify this load while it waits for consent, so a
  // repeated call replaces the waiting one.
  RequestFromSdk(&_appOpenAd, 0,
                 [id = _AppOpenAdId, request = CreateAdRequest(), onLoaded](sdk::mobile_ads::MobileAds& sdk) {
                   sdk.LoadAppOpen(id, request, onLoaded);
                 });
}

void AdmobManager::ShowAppOpenAdIfAvailable() {
  if (AdsController::Instance && AdsController::Instance->_adsRemoved) {
    PrintStatus("Ads Removed Through RemoveAds Function", false);
    return;
  }
  if (lowRam) {
    PrintStatus(kLowRam, false);
    return;
  }
  if (!CanShowAppOpen) {
    PrintStatus("CanShowAppOpen =false", false);
    return;
  }
  if (AnyFullScreenAdShowing()) {
    PrintStatus("AnyFullScreenAdShowing == true", false);
    return;
  }
  const Clock now = Now();
  if (now > _expireTime) {
    DestroyAppOpenAd();
    PrintStatus("DateTime.Now > _expireTime ", false);
    return;
  }
  // The comparison is strict: with a limit of 15400 the ad shows at 15399, while at exactly 15400
  // control falls through to the reload below.
  if (ConsentAllowsAds() && _appOpenAd && _appOpenAd->CanShowAd() && now < _expireTime) {
    SetBackdrop(true);
    // The flag goes up before the event and Show, so a subscriber that tries to show another ad
    // meets the full-screen guard.
    isShowingAppopen = true;
    if (FullScreenAd_Shown.HasSubscribers()) FullScreenAd_Shown.Raise();
    _appOpenAd->Show();
    PrintStatus("Showing app open ad.", false);
    return;
  }
  isShowingAppopen = false;
  LoadAppOpenAd();
  PrintStatus("App open ad is not ready yet.", false);
}

void AdmobManager::DestroyAppOpenAd() {
  if (lowRam) {
    PrintStatus(kLowRam, false);
    return;
  }
  // Clearing the pointer makes a second call do nothing and makes the show path treat the ad as
  // missing.
  if (_appOpenAd) {
    PrintStatus("Destroying app open ad.", false);
    _appOpenAd->Destroy();
    _appOpenAd = nullptr;
  }
}

void AdmobManager::OnAppStateChanged(sdk::mobile_ads::AppState state) {
  if (lowRam) {
    PrintStatus(kLowRam, false);
    return;
  }
  PrintStatus(std::string("App State changed to : ") + sdk::mobile_ads::AppStateName(state), false);
  // The first call only arms firstrun. For Foreground, Background, Foreground the first two calls
  // set it and the third tries to show the ad.
  if (state == sdk::mobile_ads::AppState::Foreground && firstrun) {
    ShowAppOpenAdIfAvailable();
  } else {
    firstrun = true;
  }
}

void AdmobManager::RegisterEventHandlers(const std::shared_ptr<sdk::mobile_ads::AppOpenAd>& ad) {
  engine::Ref<AdmobManager> self(this);
  ad->OnAdPaid.Add([self](std::optional<sdk::mobile_ads::AdValue> value) {
    if (self && !value) self->PrintStatus("AdValue is null in OnAdPaid callback.", false);
  });
  ad->OnAdFullScreenContentOpened.Add([self] {
    if (!self) return;
    self->isShowingAppopen = true;
    self->SetBackdrop(true);
    self->PrintStatus("App open ad full screen content opened.", false);
  });
  // The flag drops before the event, so a subscriber may show another full-screen ad at once; the
  // next app-open ad is requested after the subscribers have run.
  ad->OnAdFullScreenContentClosed.Add([self] {
    if (!self) return;
    self->isShowingAppopen = false;
    self->SetBackdrop(false);
    if (self->FullScreenAd_Closed.HasSubscribers()) self->FullScreenAd_Closed.Raise();
    self->LoadAppOpenAd();
    self->PrintStatus("App open ad full screen content closed.", false);
  });
  // Shown was raised before Show, so a failure must raise Closed as well, or subscribers that
  // paused something would wait for an end that does not come.
  ad->OnAdFullScreenContentFailed.Add([self](std::optional<sdk::mobile_ads::AdError> error) {
    if (!self) return;
    self->isShowingAppopen = false;
    self->FullScreenAd_Closed.Raise();
    self->LoadAppOpenAd();
    self->SetBackdrop(false);
    self->PrintStatus(
        "App open ad failed to open full screen content with error : " + (error ? error->message : std::string()),
        false);
  });
}

}  // namespace game
