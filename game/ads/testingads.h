#pragma once
// Testingads: the operations a test screen's buttons call to try every ad of the facade by hand; a
// rewarded ad's reward is confirmed by the log line "REWARDED".

#include <functional>

#include "engine/core/component.h"

namespace game {

class Testingads : public engine::Component {
 public:
  void ShowBanner_Admob(int index);
  void HideBanner_Admob(int index);
  void DestroyBanner_Admob(int index);
  void ShowInterStitial_Admob();
  void ShowInterStitialLoading_Admob();
  void ShowRewarded_Admob();
  void ShowRewardedLoading_Admob();
  void ShowRewardedInterstitial_Admob();
  void ShowRewardedInterstitialLoading_Admob();
  void ShowBanner_MAX(int index);
  void HideBanner_MAX(int index);
  void ShowInterStitial_MAX();
  void ShowRewarded_MAX();
  /// Writes "REWARDED", whatever DebugMode says.
  void REWARD();

 private:
  /// A callback bound to this panel's REWARD.
  std::function<void()> Reward();
};

}  // namespace game
