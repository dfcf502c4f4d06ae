#pragma once
// AdsController: the one facade through which the game asks for ads. Its core (ads_controller.cpp):
// the registered instance, the test and debug switches, the status-line writer, the remove-ads switch
// (preference key "AdsRemoved") and the black backdrop shown while a full-screen ad is up. Its
// operations come in families named by their last part: _Admob drives the AdmobManager
// (ads_controller_admob.cpp); _Max and _VexaAds have no network behind them and _All walks the
// priority list (ads_controller_networks.cpp); the loading-ad countdowns are in
// ads_controller_countdown.cpp. Status lines appear only while DebugMode is on.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "game/ads/ad_network.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Text;
}

namespace game {

class AdmobManager;

/// The loading-ad countdown overlay: a panel with a backdrop and a label of the seconds left.
struct _loadingAdStuff {
  bool ShowWhenLoaded = false;  ///< end at the next whole second once the awaited ad has loaded
  bool ShowBackground = true;
  bool PauseTimeScale = true;  ///< time scale 0 while counting down (else 1)
  int _CountdownTime = 5;      ///< seconds
  engine::Ref<engine::SceneObject> _Timer_Panel;
  engine::Ref<engine::SceneObject> _BackGround;
  engine::Ref<engine::ui::Text> _CountdownDisplay;
};

class AdsController : public engine::Component {
 public:
  using Callback = std::function<void()>;

  // --- Core ---
  /// The single live facade; set at creation, never cleared (reads empty once destroyed).
  static thread_local engine::Ref<AdsController> Instance;
  bool TestMode = true;
  bool DebugMode = false;
  engine::Ref<AdmobManager> _admobManager;
  bool _adsRemoved = false;
  engine::Ref<engine::SceneObject> BlackBackgroundImage;

  // --- Further fields ---
  bool isAdMobActive = false;
  bool isVexaAdsActive = false;
  bool isMaxActive = false;
  std::vector<AdNetwork> adPriority;
  _loadingAdStuff _LoadingAdStuff;

  /// Writes `_string` as an ordinary log line while DebugMode is on; `errorLog` changes nothing.
  void PrintStatus(const std::string& _string, bool errorLog);

  // --- AdMob family (slot 0 unless a banner index is given) ---
  void ShowBannerAd_Admob(int index);
  void HideBannerAd_Admob(int index);
  void HideAllBanners_Admob();
  void DestroyBannerAd_Admob(int index);
  void ShowInterstitialAd_Admob();
  void ShowInterstitialAd_Loading_Admob();
  void ShowRewardedAd_Admob(Callback _reward);
  void ShowRewardedAd_Admob(Callback _reward, Callback _failed);
  void ShowRewardedAd_Loading_Admob(Callback _reward);
  void ShowRewardedAd_Loading_Admob(Callback _reward, Callback _failed);
  void ShowRewardedInterstitialAd_Admob(Callback _reward);
  void ShowRewardedInterstitialAd_Admob(Callback _reward, Callback _failed);
  void ShowRewardedInterstitial_Loading_Admob(Callback _reward);
  void ShowRewardedInterstitial_Loading_Admob(Callback _reward, Callback _failed);
  void Test_ShowReward_Admob();
  void Test_ShowRewardLoading_Admob();
  void Test_ShowRewardInter_Admob();
  void Test_ShowRewardInterLoading_Admob();

  // --- Max family: the network is not in the game ---
  void ShowBannerAd_Max(int index);
  void ShowInterstitialAd_Max();
  void ShowInterstitialAd_Loading_Max();
  void HideBannerAd_Max(int index);
  void HideAllBanners_Max();
  void ShowRewardedAd_Max(Callback _reward);
  void ShowRewardedAd_Max(Callback _reward, Callback _failed);
  void ShowRewardedAd_Loading_Max(Callback _reward, Callback _failed);
  void ShowRewardedAd_Loading_Max(int index, Callback _reward, Callback _failed);
  void ShowRewardedInterstitialAd_Max(Callback _reward);
  void ShowRewardedInterstitialAd_Max(Callback _reward, Callback _failed);
  void ShowRewardedInterstitialAd_Max(int index, Callback _reward, Callback _failed);
  void ShowRewardedInterstitialAd_Loading_Max(int index, Callback _reward, Callback _failed);
  void Test_ShowReward_Max();
  void Test_ShowRewardedAd_Loading_Max();
  void Test_ShowRewardedInsterstitialAd_Max();
  void ShowDebugger_Max() {}
  /// Loads the scene at position 1 of the build list.
  void scenechange();

  // --- VexaAds family: the network is not in the game ---
  void ShowBannerAd_VexaAds(int index);
  void ShowInterstitialAd_VexaAds();
  void ShowInterstitialAd_Loading_VexaAds();
  void HideBannerAd_VexaAds(int /*index*/) {}
  void HideAllBanners_VexaAds() {}
  void DestroyBannerAd_VexaAds(int /*index*/) {}
  void ShowRewardedAd_VexaAds(Callback /*_reward*/) {}
  void ShowRewardedAd_VexaAds(Callback /*_reward*/, Callback /*_failed*/) {}
  void ShowRewardedAd_Loading_VexaAds(Callback /*_reward*/, Callback /*_failed*/) {}
  void Test_ShowReward_VexaAds() {}
  void Test_ShowRewardedAd_Loading_VexaAds() {}

  // --- All family and the switch ---
  /// Stores 1 under "AdsRemoved", sets _adsRemoved and hides every banner. Rewarded ads stay.
  void RemoveAds();
  void HideAllBanners_ALL();
  void ShowInterstitialAd_All();
  void ShowInterstitialAd_Loading_All();
  void ShowRewardedAd_All(Callback reward, Callback failed);
  void ShowRewardedAd_Loading_All(Callback _reward, Callback _failed);
  void ShowRewardedInterstitialAd_All(Callback reward, Callback failed);
  void ShowRewardedInterstitialAd_Loading_All(Callback _reward, Callback _failed);
  void Test_ShowReward_All();
  void Test_ShowRewardedAd_Loading_All();
  void Test_ShowRewardedInsterstitialAd_All();

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnFirstFrame() override;
  void OnTick() override;
  void OnDestroyed() override;

 private:
  /// True (after the removed status line) when ads have been removed.
  bool Removed();
  void HideActiveBanners_All();
  void ShowActiveBanners_All();

  void ShowBanner_Admob(int index);
  void HideBanner_Admob(int index);
  void DestroyBanner_Admob(int index);
  void ShowInterstitial_Admob(int index);
  void ShowInterstitial_Loading_Admob(int index);
  void ShowRewardedAd_Admob(int index, Callback _reward, Callback _failed);
  void ShowRewarded_Loading_Admob(int index, Callback _reward, Callback _failed);
  void ShowRewardedInterstitialAd_Admob(int index, Callback _reward, Callback _failed);
  void ShowRewardedInterstitial_Loading_Admob(int index, Callback _reward, Callback _failed);

  engine::Routine Countdown_Admob(int index);
  engine::Routine Countdown_Admob(int index, Callback _reward, Callback _failed);
  engine::Routine Countdown_Admob_RewardedInterstitial(int index, Callback _reward, Callback _failed);
  engine::Routine CountdownInterstitial_All();
  engine::Routine CountdownRewarded_All(Callback _reward, Callback _failed);
  engine::Routine CountdownRewardedInterstitial_All(Callback _reward, Callback _failed);
  /// Steps 1 and 2 of every countdown: the panel up, the time scale set; returns the scale before.
  float BeginCountdown();
  /// Shows the whole seconds left on the label.
  void ShowSecondsLeft(float seconds);
  /// Steps 5 and 6 after a second has passed: the seconds left (0 once the awaited ad has loaded,
  /// when ShowWhenLoaded is set).
  float SecondsAfterWait(float seconds, bool loaded) const;
  /// Step 6: "0" on the label and the panel hidden.
  void EndCountdown();

  void Test_Reward();
  void Test_Reward_Max();
  void Test_Reward_All();
  void Test_Reward_VexaAds();
  void MaxRemoved();
};

}  // namespace game
