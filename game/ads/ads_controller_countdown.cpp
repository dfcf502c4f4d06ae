// The loading-ad countdowns of the ads facade: an overlay counts whole real seconds down while the
// awaited ad loads, then the show attempt follows, whatever has loaded by then.

#include <fmt/format.h>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text.h"
#include "game/ads/admob_manager.h"
#include "game/ads/ads_controller.h"

namespace game {
namespace {

// True when index lies inside ids and its entry isn't empty. The range tests come first and
// short-circuit, so the element access stays in bounds: with two ids, -1 and 2 both give false.
bool IdAt(const std::vector<std::string>& ids, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < ids.size() && !ids[static_cast<std::size_t>(index)].empty();
}

}  // namespace

float AdsController::BeginCountdown() {
  _LoadingAdStuff._Timer_Panel->SetActive(true);
  _LoadingAdStuff._BackGround->SetActive(_LoadingAdStuff.ShowBackground);
  const float remembered = GetTime().timeScale;
  GetRuntime().SetTimeScale(_LoadingAdStuff.PauseTimeScale ? 0.0f : 1.0f);
  return remembered;
}

void AdsController::ShowSecondsLeft(float seconds) {
  _LoadingAdStuff._CountdownDisplay->text = fmt::format("{:.0f}", seconds);
}

float AdsController::SecondsAfterWait(float seconds, bool loaded) const {
  // The && binds before the ?:, so both conditions must hold to jump to zero: from 5 seconds, a
  // loaded ad with ShowWhenLoaded set gives 0 and ends the loop, otherwise 4 remain.
  return _LoadingAdStuff.ShowWhenLoaded && loaded ? 0.0f : seconds - 1.0f;
}

void AdsController::EndCountdown() {
  ShowSecondsLeft(0.0f);  // "0"
  _LoadingAdStuff._Timer_Panel->SetActive(false);
}

// Raises the overlay first, then requests the load, waits second by second and tries the show.
// With _CountdownTime 3 the label reads 3, 2, 1 over three waits, then 0 as the panel hides; zero
// or less skips the loop and goes straight to the show test.
engine::Routine AdsController::Countdown_Admob(int index) {
  AdmobManager& manager = *_admobManager;
  const float remembered = BeginCountdown();
  if (!AdmobManager::Holds(manager._interstitialAd, index)) manager.RequestAndLoadInterstitialAd(index);
  float seconds = static_cast<float>(_LoadingAdStuff._CountdownTime);
  while (seconds > 0.0f) {
    ShowSecondsLeft(seconds);
    // Real seconds keep passing at time scale 0; a wait in game time would not end while
    // BeginCountdown has the game paused.
    co_await engine::WaitRealSeconds{1.0f};
    seconds = SecondsAfterWait(seconds, AdmobManager::Holds(_admobManager->_interstitialAd, index));
  }
  EndCountdown();
  // A game already at scale 0 before the countdown isn't set running here; any other scale comes
  // back as 1, so 0.5 also ends as 1.
  if (remembered != 0.0f) GetRuntime().SetTimeScale(1.0f);
  // If the ad isn't ready by now, the overlay has simply closed and nothing is shown.
  if (AdmobManager::Ready(_admobManager->_interstitialAd, index)) _admobManager->ShowInterstitialAd(index);
}

// Takes the callbacks by value so that they live in the coroutine's frame across the waits;
// references could dangle once the caller has returned.
engine::Routine AdsController::Countdown_Admob(int index, Callback _reward, Callback _failed) {
  AdmobManager& manager = *_admobManager;
  const float remembered = BeginCountdown();
  // At most one load is requested. The second branch is also reached when a rewarded ad is already
  // held, not just when its id is missing.
  if (IdAt(manager.RewardedAdId, index) && !AdmobManager::Holds(manager._rewardedAd, index)) {
    manager.RequestAndLoadRewardedAd(index);
  } else if (IdAt(manager.RewardedInterstitialAdId, index) &&
             !AdmobManager::Holds(manager._rewardedInterstitialAd, index)) {
    manager.RequestAndLoadRewarded_InterstitalAd(index);
  }
  float seconds = static_cast<float>(_LoadingAdStuff._CountdownTime);
  while (seconds > 0.0f) {
    ShowSecondsLeft(seconds);
    co_await engine::WaitRealSeconds{1.0f};
    seconds = SecondsAfterWait(seconds, AdmobManager::Holds(_admobManager->_rewardedAd, index) ||
                                            AdmobManager::Holds(_admobManager->_rewardedInterstitialAd, index));
  }
  EndCountdown();
  if (remembered != 0.0f) GetRuntime().SetTimeScale(1.0f);
  ShowRewardedAd_Admob(index, std::move(_reward), std::move(_failed));
}

engine::Routine AdsController::Countdown_Admob_RewardedInterstitial(int index, Callback _reward, Callback _failed) {
  AdmobManager& manager = *_admobManager;
  const float remembered = BeginCountdown();
  if (IdAt(manager.RewardedInterstitialAdId, index) && !AdmobManager::Holds(manager._rewardedInterstitialAd, index))
    manager.RequestAndLoadRewarded_InterstitalAd(index);
  float seconds = static_cast<float>(_LoadingAdStuff._CountdownTime);
  while (seconds > 0.0f) {
    ShowSecondsLeft(seconds);
    co_await engine::WaitRealSeconds{1.0f};
    seconds = SecondsAfterWait(seconds, AdmobManager::Holds(_admobManager->_rewardedInterstitialAd, index));
  }
  EndCountdown();
  if (remembered != 0.0f) GetRuntime().SetTimeScale(1.0f);
  ShowRewardedInterstitialAd_Admob(index, std::move(_reward), std::move(_failed));
}

engine::Routine AdsController::CountdownInterstitial_All() {
  AdmobManager& manager = *_admobManager;
  BeginCountdown();
  if (!AdmobManager::Holds(manager._interstitialAd, 0)) manager.RequestAndLoadInterstitialAd(0);
  float seconds = static_cast<float>(_LoadingAdStuff._CountdownTime);
  while (seconds > 0.0f) {
    ShowSecondsLeft(seconds);
    co_await engine::WaitRealSeconds{1.0f};
    seconds = SecondsAfterWait(seconds, AdmobManager::Holds(_admobManager->_interstitialAd, 0));
  }
  EndCountdown();
  // Unlike the AdMob countdowns, this sets the scale to 1 whatever it was before, so
  // BeginCountdown's result is not kept.
  GetRuntime().SetTimeScale(1.0f);
  // Tests Removed() again, so ads removed during the countdown stay away.
  ShowInterstitialAd_All();
}

engine::Routine AdsController::CountdownRewarded_All(Callback _reward, Callback _failed) {
  AdmobManager& manager = *_admobManager;
  BeginCountdown();
  // Both kinds are requested, each unless slot 0 already holds one, since the walk that follows
  // can show either.
  if (!AdmobManager::Holds(manager._rewardedAd, 0)) manager.RequestAndLoadRewardedAd(0);
  if (!AdmobManager::Holds(manager._rewardedInterstitialAd, 0)) manager.RequestAndLoadRewarded_InterstitalAd(0);
  float seconds = static_cast<float>(_LoadingAdStuff._CountdownTime);
  while (seconds > 0.0f) {
    ShowSecondsLeft(seconds);
    co_await engine::WaitRealSeconds{1.0f};
    seconds = SecondsAfterWait(seconds, AdmobManager::Holds(_admobManager->_rewardedAd, 0) ||
                                            AdmobManager::Holds(_admobManager->_rewardedInterstitialAd, 0));
  }
  EndCountdown();
  GetRuntime().SetTimeScale(1.0f);
  ShowRewardedAd_All(std::move(_reward), std::move(_failed));
}

engine::Routine AdsController::CountdownRewardedInterstitial_All(Callback _reward, Callback _failed) {
  AdmobManager& manager = *_admobManager;
  BeginCountdown();
  if (!AdmobManager::Holds(manager._rewardedInterstitialAd, 0)) manager.RequestAndLoadRewarded_InterstitalAd(0);
  float seconds = static_cast<float>(_LoadingAdStuff._CountdownTime);
  while (seconds > 0.0f) {
    ShowSecondsLeft(seconds);
    co_await engine::WaitRealSeconds{1.0f};
    seconds = SecondsAfterWait(seconds, AdmobManager::Holds(_admobManager->_rewardedInterstitialAd, 0));
  }
  EndCountdown();
  GetRuntime().SetTimeScale(1.0f);
  ShowRewardedInterstitialAd_All(std::move(_reward), std::move(_failed));
}

}  // namespace game
