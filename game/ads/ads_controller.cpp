/*
 * Sets up the ads facade and holds what the ad families share: the remove-ads flag, the debug gate
 * on status lines and the backdrop behind full-screen ads. On creation it claims the instance,
 * starts the AdMob manager and loads the stored switch; enabling then ties the manager's shown and
 * closed events to hiding and restoring banners. RemoveAds writes the preference and the in-memory
 * flag together, and Removed() answers from the flag, not the preference.
 */
#include "game/ads/ads_controller.h"

#include "engine/core/runtime.h"
#include "game/ads/admob_manager.h"
#include "game/ads/ads_launch_options.h"
#include "game/services/status_lines.h"
#include "game/state/single_instance.h"

namespace game {
namespace {

// A renamed key would forget earlier removals, because OnCreated writes 0 when the key is missing.
constexpr const char* kAdsRemovedKey = "AdsRemoved";

}  // namespace

thread_local engine::Ref<AdsController> AdsController::Instance;

void AdsController::OnCreated() {
  if (const AdsLaunchOptions* options = GetRuntime().Module<AdsLaunchOptions>(); options && options->debugMode)
    DebugMode = true;
  // A duplicate from a later scene goes at the end of this frame, yet still starts its manager and
  // reads the switch.
  if (ClaimInstance(Instance, *this)) {
    if (!Object().Parent()) GetRuntime().DontDestroyOnLoad(Object());
    SetStatusLinesEnabled(DebugMode);
  }
  // The flag goes in before StartFunctions, so the manager already has it when it starts.
  _admobManager->_TestMode = TestMode;
  _admobManager->StartFunctions();
  engine::PreferenceStore& prefs = GetRuntime().GetPlatform().Prefs();
  if (prefs.HasKey(kAdsRemovedKey)) {
    // Just the value 1 counts as removed; any other stored number leaves ads on.
    _adsRemoved = prefs.GetInt(kAdsRemovedKey) == 1;
  } else {
    prefs.SetInt(kAdsRemovedKey, 0);
    _adsRemoved = false;
  }
}

void AdsController::OnEnabled() {
  if (!_admobManager) return;
  // Added at every enabling and never removed, as the manager's events are plain lists.
  engine::Ref<AdsController> self(this);
  _admobManager->FullScreenAd_Shown.Add([self] {
    if (self) self->HideActiveBanners_All();
  });
  _admobManager->FullScreenAd_Closed.Add([self] {
    if (self) self->ShowActiveBanners_All();
  });
}

void AdsController::OnFirstFrame() { _LoadingAdStuff._Timer_Panel->SetActive(false); }

void AdsController::OnTick() {
  // The service hooks' status lines follow the registered facade's switch.
  if (Instance == this) SetStatusLinesEnabled(DebugMode);
}

void AdsController::OnDestroyed() {
  // A duplicate being destroyed must not switch off the lines of the registered instance.
  if (Instance == this) SetStatusLinesEnabled(false);
}

void AdsController::PrintStatus(const std::string& _string, bool errorLog) {
  (void)errorLog;  // every line is an ordinary one
  if (DebugMode) GetLog().Info(_string);
}

bool AdsController::Removed() {
  if (!_adsRemoved) return false;
  PrintStatus("Ads Removed Through RemoveAds Function", false);
  return true;
}

void AdsController::HideActiveBanners_All() {
  if (_admobManager) _admobManager->HideActiveBanners();
  if (BlackBackgroundImage) BlackBackgroundImage->SetActive(true);
}

void AdsController::ShowActiveBanners_All() {
  if (BlackBackgroundImage) BlackBackgroundImage->SetActive(false);
  if (_admobManager) _admobManager->ShowActiveBanners();
}

void AdsController::RemoveAds() {
  GetRuntime().GetPlatform().Prefs().SetInt(kAdsRemovedKey, 1);
  _adsRemoved = true;
  HideAllBanners_ALL();
}

void AdsController::HideAllBanners_ALL() {
  // HideAllBanners_Admob dereferences the manager without a check, so the test is made here.
  if (_admobManager) HideAllBanners_Admob();
}

void AdsController::Test_Reward() { PrintStatus("Reward Given", false); }
void AdsController::Test_Reward_Max() { PrintStatus("Reward Given Max", false); }
void AdsController::Test_Reward_All() { PrintStatus("Reward Given All", false); }
void AdsController::Test_Reward_VexaAds() { PrintStatus("Reward Given VexaAds", false); }

}  // namespace game
