#pragma once
// The ad objects of the mobile ads SDK: a loaded full-screen ad (interstitial, rewarded, rewarded
// interstitial, app open) and a banner view. Their events are raised on the main thread, never
// inside the call that caused them.

#include <functional>
#include <memory>
#include <optional>

#include "sdk/mobile_ads/ad_types.h"
#include "sdk/mobile_ads/event.h"

namespace sdk::mobile_ads {

/// What every loaded full-screen ad offers. An ad shows at most once; load a new one afterwards.
class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;

  /// Whether Show would put the ad on screen now (loaded, not shown before, not destroyed).
  virtual bool CanShowAd() const = 0;
  /// Releases the ad; it raises no more events and cannot be shown.
  virtual void Destroy() = 0;

  /// An impression earned money; the value may be absent.
  Event<std::optional<AdValue>> OnAdPaid;
  Event<> OnAdFullScreenContentOpened;
  Event<> OnAdFullScreenContentClosed;
  /// The ad could not be put on screen; the error may be absent.
  Event<std::optional<AdError>> OnAdFullScreenContentFailed;
};

class InterstitialAd : public FullScreenAd {
 public:
  virtual void Show() = 0;
};

class AppOpenAd : public FullScreenAd {
 public:
  virtual void Show() = 0;
};

using RewardCallback = std::function<void(Reward)>;

class RewardedAd : public FullScreenAd {
 public:
  /// `onReward` runs when the user has watched the ad to the end; it may be empty.
  virtual void Show(RewardCallback onReward) = 0;
};

class RewardedInterstitialAd : public FullScreenAd {
 public:
  virtual void Show(RewardCallback onReward) = 0;
};

/// A banner anchored on the screen. Created hidden-until-loaded; shown once loaded unless hidden.
class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Destroy() = 0;
  virtual AdSize Size() const = 0;
  virtual AdPosition Position() const = 0;

  Event<> OnBannerAdLoaded;
  Event<AdError> OnBannerAdLoadFailed;
  Event<std::optional<AdValue>> OnAdPaid;
};

}  // namespace sdk::mobile_ads
