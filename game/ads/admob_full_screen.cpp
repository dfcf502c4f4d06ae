// The interstitial, rewarded and rewarded-interstitial slots of the AdMob manager. The three kinds
// work alike; their status lines and a few orders of steps differ, so each is written out.

#include <string>

#include "engine/core/runtime.h"
#include "game/ads/admob_manager.h"

namespace game {
namespace {

constexpr const char* kLowRam = "LowRAM so returning without destroy banner";
constexpr const char* kAnyShowing = "AnyFullScreenAdShowing == true";
constexpr const char* kTestInterstitial = "ca-app-pub-3940256099942544/1033173712";
constexpr const char* kTestRewarded = "ca-app-pub-3940256099942544/5224354917";
constexpr const char* kTestRewardedInterstitial = "ca-app-pub-3940256099942544/5354046379";

bool InRange(int index, std::size_t size) { return index >= 0 && static_cast<std::size_t>(index) < size; }

std::string ErrorText(const std::optional<sdk::mobile_ads::AdError>& error) { return error ? error->message : std::string(); }

template <class Units>
std::vector<std::string> RealIds(const Units& units) {
  std::vector<std::string> ids;
  for (const auto& unit : units) ids.push_back(TrimmedAdUnitId(unit.ANDROID));
  return ids;
}

}  // namespace

// --- Start ---

void AdmobManager::Start_Interstitial() {
  if (_TestMode) {
    InitializeTestInterstitialAdIds();
  } else {
    InitializeRealInterstitialAdIds();
  }
  _interstitialAd.assign(InterstitialAdId.size(), nullptr);
}

void AdmobManager::InitializeTestInterstitialAdIds() { InterstitialAdId.assign(_InterstitialAdUnit.size(), kTestInterstitial); }
void AdmobManager::InitializeRealInterstitialAdIds() { InterstitialAdId = RealIds(_InterstitialAdUnit); }

void AdmobManager::Start_Rewarded() {
  if (_TestMode) {
    InitializeTestRewardedAdIds();
  } else {
    InitializeRealRewardedAdIds();
  }
  _rewardedAd.assign(RewardedAdId.size(), nullptr);
}

void AdmobManager::InitializeTestRewardedAdIds() { RewardedAdId.assign(_RewardedAdUnit.size(), kTestRewarded); }
void AdmobManager::InitializeRealRewardedAdIds() { RewardedAdId = RealIds(_RewardedAdUnit); }

void AdmobManager::Start_RewardedInterstitial() {
  if (_TestMode) {
    InitializeTestRewardedInterstitialAdIds();
  } else {
    InitializeRealRewardedInterstitialAdIds();
  }
  _rewardedInterstitialAd.assign(RewardedInterstitialAdId.size(), nullptr);
}

void AdmobManager::InitializeTestRewardedInterstitialAdIds() {
  RewardedInterstitialAdId.assign(_RewardedInterstitalAdUnit.size(), kTestRewardedInterstitial);
}
void AdmobManager::InitializeRealRewardedInterstitialAdIds() {
  RewardedInterstitialAdId = RealIds(_RewardedInterstitalAdUnit);
}

// --- Interstitial ---

void AdmobManager::RequestAndLoadInterstitialAd(int index) {
  if (lowRam) {
    PrintStatus(kLowRam, false);
    return;
  }
  if (_InterstitialAdUnit.empty()) return;
  if (!InRange(index, InterstitialAdId.size())) {
    PrintStatus("_interstitialAd " + std::to_string(index) + " is Out of bound", false);
    return;
  }
  const auto slot = static_cast<std::size_t>(index);
  if (_interstitialAd[slot]) {
    _interstitialAd[slot]->Destroy();
    _interstitialAd[slot] = nullptr;
  }
  sdk::mobile_ads::MobileAds* sdk = Sdk();
  if (!sdk) return;
  engine::Ref<AdmobManager> self(this);
  sdk->LoadInterstitial(
      InterstitialAdId[slot], CreateAdRequest(),
      [self, index](std::shared_ptr<sdk::mobile_ads::InterstitialAd> ad, std::optional<sdk::mobile_ads::AdError> error) {
        if (!self) return;
        AdmobManager& m = *self.Get();
        const std::string i = std::to_string(index);
        if (error) {
          m.PrintStatus("Interstitial ad " + i + " failed to load an ad with error : " + error->message, false);
          return;
        }
        if (!ad) {
          m.PrintStatus("Unexpected error: Interstitial ad  " + i + " load event fired with null ad and null error.", false);
          return;
        }
        if (!InRange(index, m._interstitialAd.size())) return;
        m._interstitialAd[static_cast<std::size_t>(index)] = ad;
        ad->OnAdPaid.Add([self](std::optional<sdk::mobile_ads::AdValue> value) {
          if (self && !value) self->PrintStatus("AdValue is null in OnAdPaid callback.", false);
        });
        ad->OnAdFullScreenContentOpened.Add([self] {
          if (self) self->isShowingInterstitial = true;
        });
        ad->OnAdFullScreenContentClosed.Add([self, index] {
          if (!self) return;
          self->RequestAndLoadInterstitialAd(index);
          self->isShowingInterstitial = false;
          if (self->FullScreenAd_Closed.HasSubscribers()) self->FullScreenAd_Closed.Raise();
          self->PrintStatus("Interstitial ad " + std::to_string(index) + " full screen content closed. ", false);
        });
        ad->OnAdFullScreenContentFailed.Add([self, index](std::optional<sdk::mobile_ads::AdError> openError) {
          if (!self) return;
          self->RequestAndLoadInterstitialAd(index);
          self->isShowingInterstitial = false;
          self->FullScreenAd_Closed.Raise();
          self->PrintStatus("Interstitial ad " + std::to_string(index) +
                                " failed to open full screen content with error : " + ErrorText(openError),
                            false);
        });
      });
}

void AdmobManager::ShowInterstitialAd(int index) {
  if (lowRam) {
    PrintStatus(kLowRam, false);
    return;
  }
  if (_InterstitialAdUnit.empty()) {
    PrintStatus("_InterstitialAdUnit is Null", false);
    return;
  }
  if (AnyFullScreenAdShowing()) {
    PrintStatus(kAnyShowing, false);
    return;
  }
  if (!InRange(index, _interstitialAd.size())) {
    PrintStatus("Interstitial Ad " + std::to_string(index) + " is Out of bound", false);
    return;
  }
  if (!Ready(_interstitialAd, index)) {
    RequestAndLoadInterstitialAd(index);
    PrintStatus("Interstitial ad " + std::to_string(index) + " is not ready yet.", false);
    return;
  }
  _interstitialAd[static_cast<std::size_t>(index)]->Show();
  isShowingInterstitial = true;
  if (FullScreenAd_Shown.HasSubscribers()) FullScreenAd_Shown.Raise();
}

void AdmobManager::DestroyInterstitialAd(int index) {
  if (lowRam) {
    PrintStatus(kLowRam, false);
    return;
  }
  if (_InterstitialAdUnit.empty()) {
    PrintStatus("_InterstitialAdUnit is Null", false);
    return;
  }
  if (!InRange(index, _interstitialAd.size())) return;
  auto& ad = _interstitialAd[static_cast<std::size_t>(index)];
  if (ad) ad->Destroy();
  ad = nullptr;
}

// --- Rewarded ---

void AdmobManager::RequestAndLoadRewardedAd(int index) {
  if (lowRam) {
    PrintStatus(kLowRam, false);
    return;
  }
  if (_RewardedAdUnit.empty()) {
    PrintStatus("_RewardedAdUnit is Null", false);
    return;
  }
  if (!InRange(index, RewardedAdId.size())) {
    PrintStatus("Rewarded Ad " + std::to_string(index) + " is Out of bound", false);
    return;
  }
  const auto slot = static_cast<std::size_t>(index);
  if (_rewardedAd[slot]) {
    _rewardedAd[slot]->Destroy();
    _rewardedAd[slot] = nullptr;
  }
  sdk::mobile_ads::MobileAds* sdk = Sdk();
  if (!sdk) return;
  engine::Ref<AdmobManager> self(this);
  sdk->LoadRewarded(
      RewardedAdId[slot], CreateAdRequest(),
      [self, index](std::shared_ptr<sdk::mobile_ads::RewardedAd> ad, std::optional<sdk::mobile_ads::AdError> error) {
        if (!self) return;
        AdmobManager& m = *self.Get();
        if (error) {
          m.PrintStatus("Rewarded ad failed to load an ad with error : " + error->message, false);
          return;
        }
        if (!ad) {
          m.PrintStatus("Unexpected error: Rewarded load event fired with null ad and null error.", false);
          return;
        }
        if (!InRange(index, m._rewardedAd.size())) return;
        m._rewardedAd[static_cast<std::size_t>(index)] = ad;
        ad->OnAdPaid.Add([self](std::optional<sdk::mobile_ads::AdValue> value) {
          if (self && !value) self->PrintStatus("AdValue is null in OnAdPaid callback.", false);
        });
        ad->OnAdFullScreenContentOpened.Add([self] {
          if (!self) return;
          self->isShowingRewarded = true;
          self->PrintStatus("Rewarded ad full screen content opened.", false);
        });
        ad->OnAdFullScreenContentClosed.Add([self, index] {
          if (!self) return;
          self->isShowingRewarded = false;
          if (self->FullScreenAd_Closed.HasSubscribers()) self->FullScreenAd_Closed.Raise();
          self->RequestAndLoadRewardedAd(index);
          self->PrintStatus("Rewarded ad full screen content closed.", false);
        });
        ad->OnAdFullScreenContentFailed.Add([self, index](std::optional<sdk::mobile_ads::AdError> openError) {
          if (!self) return;
          self->isShowingRewarded = false;
          self->FullScreenAd_Closed.Raise();
          self->RequestAndLoadRewardedAd(index);
          self->PrintStatus("Rewarded ad failed to open full screen content with error : " + ErrorText(openError), false);
        });
      });
}

void AdmobManager::ShowRewardedAd(int index, Callback _reward, Callback _failed) {
  if (lowRam) {
    PrintStatus(kLowRam, false);
    return;
  }
  if (_RewardedAdUnit.empty()) {
    PrintStatus("_RewardedAdUnit is Null", false);
    return;
  }
  if (AnyFullScreenAdShowing()) {
    PrintStatus(kAnyShowing, false);
    return;
  }
  if (!InRange(index, _rewardedAd.size())) {
    if (_failed) _failed();
    return;
  }
  if (!Ready(_rewardedAd, index)) {
    if (_failed) _failed();
    RequestAndLoadRewardedAd(index);
    return;
  }
  _rewardedAd[static_cast<std::size_t>(index)]->Show([_reward](sdk::mobile_ads::Reward) {
    if (_reward) _reward();
  });
  isShowingRewarded = true;
  if (FullScreenAd_Shown.HasSubscribers()) FullScreenAd_Shown.Raise();
}

void AdmobManager::DestroyRewardedlAd(int index) {
  if (lowRam) {
    PrintStatus(kLowRam, false);
    return;
  }
  if (_RewardedAdUnit.empty()) {
    PrintStatus("_RewardedAdUnit is Null", false);
    return;
  }
  if (!InRange(index, _rewardedAd.size())) return;
  auto& ad = _rewardedAd[static_cast<std::size_t>(index)];
  if (ad) ad->Destroy();
  ad = nullptr;
}

// --- Rewarded interstitial ---

void AdmobManager::RequestAndLoadRewarded_InterstitalAd(int index) {
  if (lowRam) {
    PrintStatus(kLowRam, false);
    return;
  }
  if (_RewardedInterstitalAdUnit.empty()) {
    PrintStatus("_RewardedInterstitalAdUnit is Null", false);
    return;
  }
  if (!InRange(index, RewardedInterstitialAdId.size())) return;
  const auto slot = static_cast<std::size_t>(index);
  if (_rewardedInterstitialAd[slot]) {
    _rewardedInterstitialAd[slot]->Destroy();
    _rewardedInterstitialAd[slot] = nullptr;
  }
  sdk::mobile_ads::MobileAds* sdk = Sdk();
  if (!sdk) return;
  engine::Ref<AdmobManager> self(this);
  sdk->LoadRewardedInterstitial(
      RewardedInterstitialAdId[slot], CreateAdRequest(),
      [self, index](std::shared_ptr<sdk::mobile_ads::RewardedInterstitialAd> ad,
                    std::optional<sdk::mobile_ads::AdError> error) {
        if (!self) return;
        AdmobManager& m = *self.Get();
        if (error) {
          m.PrintStatus("RewardedInterstital ad failed to load with error: " + error->message, false);
          return;
        }
        if (!ad) {
          m.PrintStatus("RewardedInterstital ad failed to load.", false);
          return;
        }
        if (!InRange(index, m._rewardedInterstitialAd.size())) return;
        m._rewardedInterstitialAd[static_cast<std::size_t>(index)] = ad;
        ad->OnAdPaid.Add([self](std::optional<sdk::mobile_ads::AdValue> value) {
          if (self && !value) self->PrintStatus("AdValue is null in OnAdPaid callback.", false);
        });
        ad->OnAdFullScreenContentOpened.Add([self] {
          if (!self) return;
          self->isShowingRewardedInterstitial = true;
          self->PrintStatus("Rewarded interstitial ad full screen content opened.", false);
        });
        ad->OnAdFullScreenContentClosed.Add([self, index] {
          if (!self) return;
          self->isShowingRewardedInterstitial = false;
          if (self->FullScreenAd_Closed.HasSubscribers()) self->FullScreenAd_Closed.Raise();
          self->RequestAndLoadRewarded_InterstitalAd(index);
          self->PrintStatus("Rewarded interstitial ad full screen content closed.", false);
        });
        ad->OnAdFullScreenContentFailed.Add([self, index](std::optional<sdk::mobile_ads::AdError> openError) {
          if (!self) return;
          self->isShowingRewardedInterstitial = false;
          self->FullScreenAd_Closed.Raise();
          self->RequestAndLoadRewarded_InterstitalAd(index);
          self->PrintStatus(
              "Rewarded interstitial ad failed to open full screen content with error : " + ErrorText(openError), false);
        });
      });
}

void AdmobManager::ShowRewardedInterstitalAd(int index, Callback _reward, Callback _failed) {
  if (lowRam) {
    PrintStatus(kLowRam, false);
    return;
  }
  if (_RewardedInterstitalAdUnit.empty()) {
    PrintStatus("_RewardedInterstitalAdUnit is Null", false);
    return;
  }
  if (AnyFullScreenAdShowing()) {
    PrintStatus(kAnyShowing, false);
    return;
  }
  if (!InRange(index, _rewardedInterstitialAd.size())) {
    if (_failed) _failed();
    RequestAndLoadRewarded_InterstitalAd(index);
    PrintStatus("Rewarded_Interstitalad is not ready yet, failed.", false);
    return;
  }
  if (!Ready(_rewardedInterstitialAd, index)) {
    if (_failed) _failed();
    RequestAndLoadRewarded_InterstitalAd(index);
    return;
  }
  _rewardedInterstitialAd[static_cast<std::size_t>(index)]->Show([_reward](sdk::mobile_ads::Reward) {
    if (_reward) _reward();
  });
  isShowingRewardedInterstitial = true;
  if (FullScreenAd_Shown.HasSubscribers()) FullScreenAd_Shown.Raise();
}

void AdmobManager::DestroyRewarded_InterstitalAd(int index) {
  if (lowRam) {
    PrintStatus(kLowRam, false);
    return;
  }
  if (_RewardedInterstitalAdUnit.empty()) {
    PrintStatus("_RewardedInterstitalAdUnit is Null", false);
    return;
  }
  if (!InRange(index, _rewardedInterstitialAd.size())) return;
  auto& ad = _rewardedInterstitialAd[static_cast<std::size_t>(index)];
  if (ad) ad->Destroy();
  ad = nullptr;
}

}  // namespace game
