// The Max and VexaAds families of the ads facade, which have no network behind them, and the _All
// family, which walks the priority list of networks (only AdMob is known).

#include "engine/core/runtime.h"
#include "game/ads/admob_manager.h"
#include "game/ads/ads_controller.h"

namespace game {
namespace {

/// The _All families' walk: each network of the priority list in turn until one shows an ad. Only
/// AdMob is known; every other entry says so. `tryAdMob` shows an AdMob ad and says whether it did.
template <class TryAdMob>
void WalkAdPriority(const std::vector<AdNetwork>& priority, engine::Log& log, TryAdMob tryAdMob) {
  // The list order is the order of trial: an unknown network followed by AdMob logs one error and
  // then tries AdMob, while AdMob first with an ad ready returns before the other entry is seen.
  // An empty list ends silently, with no log line.
  for (AdNetwork network : priority) {
    if (network != AdNetwork::AdMob) {
      log.Error("No Ad Network is available");
      continue;
    }
    if (tryAdMob()) return;
  }
}

}  // namespace

// --- Max ---

void AdsController::MaxRemoved() { PrintStatus("Max SDK is removed from project, Please Add", false); }

void AdsController::ShowBannerAd_Max(int /*index*/) {
  // With ads removed only the removed line is written, otherwise only the Max line; neither path
  // shows a banner.
  if (Removed()) return;
  MaxRemoved();
}
void AdsController::ShowInterstitialAd_Max() {
  if (Removed()) return;
  MaxRemoved();
}
void AdsController::ShowInterstitialAd_Loading_Max() {
  if (Removed()) return;
  MaxRemoved();
}
void AdsController::HideBannerAd_Max(int /*index*/) { MaxRemoved(); }
void AdsController::HideAllBanners_Max() { MaxRemoved(); }
// The callbacks are dropped here and in the overloads below: neither _reward nor _failed runs, and
// the status line is the sole result.
void AdsController::ShowRewardedAd_Max(Callback /*_reward*/) { MaxRemoved(); }
void AdsController::ShowRewardedAd_Max(Callback /*_reward*/, Callback /*_failed*/) { MaxRemoved(); }
void AdsController::ShowRewardedAd_Loading_Max(Callback /*_reward*/, Callback /*_failed*/) { MaxRemoved(); }
void AdsController::ShowRewardedAd_Loading_Max(int /*index*/, Callback /*_reward*/, Callback /*_failed*/) {
  MaxRemoved();
}
void AdsController::ShowRewardedInterstitialAd_Max(Callback /*_reward*/) { MaxRemoved(); }
void AdsController::ShowRewardedInterstitialAd_Max(Callback /*_reward*/, Callback /*_failed*/) { MaxRemoved(); }
void AdsController::ShowRewardedInterstitialAd_Max(int /*index*/, Callback /*_reward*/, Callback /*_failed*/) {
  MaxRemoved();
}
void AdsController::ShowRewardedInterstitialAd_Loading_Max(int /*index*/, Callback /*_reward*/, Callback /*_failed*/) {
  MaxRemoved();
}
void AdsController::Test_ShowReward_Max() {
  engine::Ref<AdsController> self(this);
  ShowRewardedAd_Max([self] {
    if (self) self->Test_Reward_Max();
  });
}
void AdsController::Test_ShowRewardedAd_Loading_Max() {
  engine::Ref<AdsController> self(this);
  ShowRewardedAd_Loading_Max(
      [self] {
        if (self) self->Test_Reward_Max();
      },
      nullptr);
}
void AdsController::Test_ShowRewardedInsterstitialAd_Max() {
  engine::Ref<AdsController> self(this);
  ShowRewardedInterstitialAd_Max([self] {
    if (self) self->Test_Reward_Max();
  });
}

void AdsController::scenechange() { GetRuntime().LoadScene(1); }

// --- VexaAds ---

void AdsController::ShowBannerAd_VexaAds(int /*index*/) { Removed(); }
// Removed() is called just for its status line; the result is unused, as there is nothing to show
// either way.
void AdsController::ShowInterstitialAd_VexaAds() { Removed(); }
void AdsController::ShowInterstitialAd_Loading_VexaAds() { Removed(); }

// --- All ---

void AdsController::ShowInterstitialAd_All() {
  // Tested before the walk, so with ads removed no entry is tried and no error is logged for
  // unknown networks.
  if (Removed()) return;
  WalkAdPriority(adPriority, GetLog(), [&] {
    // Readiness is tested here because ShowInterstitialAd_Admob returns nothing: the walk needs to
    // know whether an ad was shown, and for an unready slot that call would only request a load.
    if (!AdmobManager::Ready(_admobManager->_interstitialAd, 0)) return false;
    ShowInterstitialAd_Admob();
    return true;
  });
}

void AdsController::ShowInterstitialAd_Loading_All() {
  // Stops here rather than after the countdown, so the overlay and the pause don't appear once ads
  // are removed.
  if (Removed()) return;
  StartRoutine(CountdownInterstitial_All(), "CountdownInterstitial_All");
}

void AdsController::ShowRewardedAd_All(Callback reward, Callback failed) {
  // Capturing by reference works because the walk runs the lambda before returning. The callbacks
  // are passed on as copies, and if no entry has a ready ad neither of them runs.
  WalkAdPriority(adPriority, GetLog(), [&] {
    // A rewarded ad is preferred; the rewarded interstitial gets its turn if only it is ready, and
    // false sends the walk on to the next entry.
    if (AdmobManager::Ready(_admobManager->_rewardedAd, 0)) {
      ShowRewardedAd_Admob(0, reward, failed);
    } else if (AdmobManager::Ready(_admobManager->_rewardedInterstitialAd, 0)) {
      ShowRewardedInterstitialAd_Admob(0, reward, failed);
    } else {
      return false;
    }
    return true;
  });
}

void AdsController::ShowRewardedAd_Loading_All(Callback _reward, Callback _failed) {
  // The routine outlives this call, so it takes the callbacks over and hands them to
  // ShowRewardedAd_All once the countdown ends.
  StartRoutine(CountdownRewarded_All(std::move(_reward), std::move(_failed)), "CountdownRewarded_All");
}

void AdsController::ShowRewardedInterstitialAd_All(Callback reward, Callback failed) {
  WalkAdPriority(adPriority, GetLog(), [&] {
    if (!AdmobManager::Ready(_admobManager->_rewardedInterstitialAd, 0)) return false;
    ShowRewardedInterstitialAd_Admob(0, reward, failed);
    return true;
  });
}

void AdsController::ShowRewardedInterstitialAd_Loading_All(Callback _reward, Callback _failed) {
  StartRoutine(CountdownRewardedInterstitial_All(std::move(_reward), std::move(_failed)),
               "CountdownRewardedInterstitial_All");
}

void AdsController::Test_ShowReward_All() {
  engine::Ref<AdsController> self(this);
  ShowRewardedAd_All(
      [self] {
        if (self) self->Test_Reward_All();
      },
      nullptr);
}
void AdsController::Test_ShowRewardedAd_Loading_All() {
  engine::Ref<AdsController> self(this);
  ShowRewardedAd_Loading_All(
      [self] {
        if (self) self->Test_Reward_All();
      },
      nullptr);
}
void AdsController::Test_ShowRewardedInsterstitialAd_All() {
  engine::Ref<AdsController> self(this);
  ShowRewardedInterstitialAd_All(
      [self] {
        if (self) self->Test_Reward_All();
      },
      nullptr);
}

}  // namespace game
