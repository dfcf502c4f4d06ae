/*
 * Ties text names to the C++ enums, records and components of the ad kit, so that content data can
 * set their fields and controls can call their methods by name. Registration runs from the inside
 * out: enums come before the records that use them, and records before the components that hold
 * them. Components may also supply a LiveState function, which writes run-time values that are not
 * authored fields into a JSON object. The compiler checks the member pointers but not the texts
 * beside them, so renaming a member leaves its registered name as it was.
 */
#include "game/ads/ads_types.h"

#include "engine/content/registry.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ads/ad_unit_descriptors.h"
#include "game/ads/admob_manager.h"
#include "game/ads/ads_controller.h"
#include "game/ads/ads_manager.h"
#include "game/ads/google_mobile_ads_consent_controller.h"
#include "game/ads/max_mediation.h"
#include "game/ads/mintegral_roas.h"
#include "game/ads/reward_ready_check.h"
#include "game/ads/testingads.h"
#include "game/ads/vexa_ads_manager.h"

namespace game {
namespace {

// The ad unit types need no common base: whatever is passed as Unit must have members called
// ANDROID and IOS, or the instantiation does not compile. The function returns nothing, so further
// fields cannot be chained onto its result.
template <class Unit>
void AddUnit(engine::content::Registry& registry, const char* name) {
  registry.AddRecord<Unit>(name).Field("ANDROID", &Unit::ANDROID).Field("IOS", &Unit::IOS);
}

}  // namespace

// The member pointers and the LiveState functions given to the registry capture nothing from this
// call, so they stay valid after it returns. A new ad component has to be added here before data
// can name it.
void RegisterAdsTypes(engine::content::Registry& registry) {
  using sdk::mobile_ads::AdPosition;
  // Data states a position by these words, never by the number behind the enumerator, so a change
  // in the numeric values does not touch authored content. An enumerator left out of the list has
  // no name to be written by.
  registry.AddEnum<AdPosition>("AdPosition", {{"Top", AdPosition::Top},
                                              {"Bottom", AdPosition::Bottom},
                                              {"TopLeft", AdPosition::TopLeft},
                                              {"TopRight", AdPosition::TopRight},
                                              {"BottomLeft", AdPosition::BottomLeft},
                                              {"BottomRight", AdPosition::BottomRight},
                                              {"Center", AdPosition::Center}});
  // One enum, also named _bannerAd::BannerAdSize.
  registry.AddEnum<BannerAdSize>("BannerAdSize", {{"Banner", BannerAdSize::Banner},
                                                  {"MediumRectangle", BannerAdSize::MediumRectangle},
                                                  {"IABBanner", BannerAdSize::IABBanner},
                                                  {"Leaderboard", BannerAdSize::Leaderboard},
                                                  {"adaptiveSize", BannerAdSize::adaptiveSize},
                                                  {"adaptiveCustomSize_500", BannerAdSize::adaptiveCustomSize_500},
                                                  {"collapsible", BannerAdSize::collapsible}});
  // The registered text repeats the type name letter for letter, leading underscore and spelling
  // included. Data must use exactly this form, so changing a text here means changing the content
  // that mentions it as well.
  AddUnit<_InterstitialAd>(registry, "_InterstitialAd");
  AddUnit<_RewardedAd>(registry, "_RewardedAd");
  AddUnit<_RewardedInterstitalAd>(registry, "_RewardedInterstitalAd");
  AddUnit<_appOpen>(registry, "_appOpen");
  // Written out rather than passed to AddUnit, because a banner also carries a position and a
  // size. Both are enums, registered above under the words their values are written with.
  registry.AddRecord<_bannerAd>("_bannerAd")
      .Field("ANDROID", &_bannerAd::ANDROID)
      .Field("IOS", &_bannerAd::IOS)
      .Field("_AdPosition", &_bannerAd::_AdPosition)
      .Field("adSize", &_bannerAd::adSize);

  // Registered by name alone: the controller has no authored fields, and its operations take a
  // completion callback, so they are called from code instead of being listed as methods here.
  registry.AddComponent<GoogleMobileAdsConsentController>("GoogleMobileAdsConsentController");

  using M = AdmobManager;
  // The fields are the authored settings and ad units; the methods are the operations that can be
  // reached by name. For rewarded and rewarded interstitial ads only the request and destroy
  // operations are listed, while interstitial, banner and app-open ads also have a show operation.
  registry.AddComponent<M>("AdmobManager")
      .Field("_consentController", &M::_consentController)
      .Field("_UseMediation", &M::_UseMediation)
      .Field("_UseRemoteConfig", &M::_UseRemoteConfig)
      .Field("StopShowingAdsOnLowEndDevices", &M::StopShowingAdsOnLowEndDevices)
      .Field("minRamSize_GB", &M::minRamSize_GB)
      .Field("HideBannerWhenShowingFullScreenAd", &M::HideBannerWhenShowingFullScreenAd)
      .Field("_BannerAdUnit", &M::_BannerAdUnit)
      .Field("_InterstitialAdUnit", &M::_InterstitialAdUnit)
      .Field("_RewardedAdUnit", &M::_RewardedAdUnit)
      .Field("_RewardedInterstitalAdUnit", &M::_RewardedInterstitalAdUnit)
      .Field("CanShowAppOpen", &M::CanShowAppOpen)
      .Field("CanShowAppOpenAtStartup", &M::CanShowAppOpenAtStartup)
      .Field("HideTopBannersWhenShowingAppOpen", &M::HideTopBannersWhenShowingAppOpen)
      .Field("_AppOpenAdUnit", &M::_AppOpenAdUnit)
      .Method("RemoteConfigUpdate", &M::RemoteConfigUpdate)
      .Method("JsonDataUpdate", &M::JsonDataUpdate)
      .Method("RequestAndLoadInterstitialAd", &M::RequestAndLoadInterstitialAd)
      .Method("ShowInterstitialAd", &M::ShowInterstitialAd)
      .Method("DestroyInterstitialAd", &M::DestroyInterstitialAd)
      .Method("RequestAndLoadRewardedAd", &M::RequestAndLoadRewardedAd)
      .Method("DestroyRewardedlAd", &M::DestroyRewardedlAd)
      .Method("RequestAndLoadRewarded_InterstitalAd", &M::RequestAndLoadRewarded_InterstitalAd)
      .Method("DestroyRewarded_InterstitalAd", &M::DestroyRewarded_InterstitalAd)
      .Method("Show_BannerAd", &M::Show_BannerAd)
      .Method("Hide_BannerAd", &M::Hide_BannerAd)
      .Method("Destroy_BannerAd", &M::Destroy_BannerAd)
      .Method("LoadAppOpenAd", &M::LoadAppOpenAd)
      .Method("ShowAppOpenAdIfAvailable", &M::ShowAppOpenAdIfAvailable)
      .Method("DestroyAppOpenAd", &M::DestroyAppOpenAd)
      .LiveState([](const M& m, nlohmann::json& out) {
        // The values below are read from a const manager, so taking a snapshot changes none of its
        // members. They are reported here and not as fields because they arise while the game runs
        // and are not authored.
        out["_TestMode"] = m._TestMode;
        out["deviceRam"] = m.deviceRam;
        out["lowRam"] = m.lowRam;
        // A static member, so every manager reports the same value. It may hold nothing yet, and
        // JSON null then keeps "no answer so far" apart from an answer of false.
        out["_isInitialized"] = M::_isInitialized ? nlohmann::json(*M::_isInitialized) : nlohmann::json();
        out["isShowingInterstitial"] = m.isShowingInterstitial;
        out["isShowingRewarded"] = m.isShowingRewarded;
        out["isShowingRewardedInterstitial"] = m.isShowingRewardedInterstitial;
        out["isShowingAppopen"] = m.isShowingAppopen;
        // Gives one boolean per slot in slot order, so the list index equals the slot index. A
        // ready ad, an empty slot and an ad that cannot be shown give [true, false, false]. The
        // parameter is auto because each format has its own ad type.
        auto loaded = [](const auto& slots) {
          // Starts as an explicit array, since a default JSON value is null: with no slots the
          // result must be [] and not null.
          nlohmann::json list = nlohmann::json::array();
          for (const auto& ad : slots) list.push_back(ad && ad->CanShowAd());
          return list;
        };
        out["interstitialReady"] = loaded(m._interstitialAd);
        out["rewardedReady"] = loaded(m._rewardedAd);
        out["rewardedInterstitialReady"] = loaded(m._rewardedInterstitialAd);
        // Reports only that an app-open ad is held. Unlike the lists above it does not ask whether
        // the ad can be shown, so true here is a weaker statement than true there.
        out["appOpenHeld"] = m._appOpenAd != nullptr;
      });

  // The enum has a single registered word, so AdMob is the one value data can write for it.
  registry.AddEnum<AdNetwork>("AdNetwork", {{"AdMob", AdNetwork::AdMob}});
  // Groups the settings of the loading step shown ahead of an ad, so the facade can hold them as
  // the one field _LoadingAdStuff.
  registry.AddRecord<_loadingAdStuff>("_loadingAdStuff")
      .Field("ShowWhenLoaded", &_loadingAdStuff::ShowWhenLoaded)
      .Field("ShowBackground", &_loadingAdStuff::ShowBackground)
      .Field("PauseTimeScale", &_loadingAdStuff::PauseTimeScale)
      .Field("_CountdownTime", &_loadingAdStuff::_CountdownTime)
      .Field("_Timer_Panel", &_loadingAdStuff::_Timer_Panel)
      .Field("_BackGround", &_loadingAdStuff::_BackGround)
      .Field("_CountdownDisplay", &_loadingAdStuff::_CountdownDisplay);

  using C = AdsController;
  // The methods come in families by suffix: _Admob, _Max, _VexaAds and _All. The calls that take a
  // reward callback, such as ShowRewardedAd_Admob, are not listed; the Test_ methods stand in the
  // list for rewarded ads. A new operation needs its own entry before a control can be bound to
  // it.
  registry.AddComponent<C>("AdsController")
      .Field("TestMode", &C::TestMode)
      .Field("DebugMode", &C::DebugMode)
      .Field("_admobManager", &C::_admobManager)
      .Field("BlackBackgroundImage", &C::BlackBackgroundImage)
      .Field("isAdMobActive", &C::isAdMobActive)
      .Field("isVexaAdsActive", &C::isVexaAdsActive)
      .Field("isMaxActive", &C::isMaxActive)
      .Field("adPriority", &C::adPriority)
      .Field("_LoadingAdStuff", &C::_LoadingAdStuff)
      .Method("ShowBannerAd_Admob", &C::ShowBannerAd_Admob)
      .Method("HideBannerAd_Admob", &C::HideBannerAd_Admob)
      .Method("HideAllBanners_Admob", &C::HideAllBanners_Admob)
      .Method("DestroyBannerAd_Admob", &C::DestroyBannerAd_Admob)
      .Method("ShowInterstitialAd_Admob", &C::ShowInterstitialAd_Admob)
      .Method("ShowInterstitialAd_Loading_Admob", &C::ShowInterstitialAd_Loading_Admob)
      .Method("Test_ShowReward_Admob", &C::Test_ShowReward_Admob)
      .Method("Test_ShowRewardLoading_Admob", &C::Test_ShowRewardLoading_Admob)
      .Method("Test_ShowRewardInter_Admob", &C::Test_ShowRewardInter_Admob)
      .Method("Test_ShowRewardInterLoading_Admob", &C::Test_ShowRewardInterLoading_Admob)
      .Method("ShowBannerAd_Max", &C::ShowBannerAd_Max)
      .Method("ShowInterstitialAd_Max", &C::ShowInterstitialAd_Max)
      .Method("ShowInterstitialAd_Loading_Max", &C::ShowInterstitialAd_Loading_Max)
      .Method("HideBannerAd_Max", &C::HideBannerAd_Max)
      .Method("HideAllBanners_Max", &C::HideAllBanners_Max)
      .Method("Test_ShowReward_Max", &C::Test_ShowReward_Max)
      .Method("Test_ShowRewardedAd_Loading_Max", &C::Test_ShowRewardedAd_Loading_Max)
      .Method("Test_ShowRewardedInsterstitialAd_Max", &C::Test_ShowRewardedInsterstitialAd_Max)
      .Method("ShowDebugger_Max", &C::ShowDebugger_Max)
      .Method("scenechange", &C::scenechange)
      .Method("ShowBannerAd_VexaAds", &C::ShowBannerAd_VexaAds)
      .Method("ShowInterstitialAd_VexaAds", &C::ShowInterstitialAd_VexaAds)
      .Method("ShowInterstitialAd_Loading_VexaAds", &C::ShowInterstitialAd_Loading_VexaAds)
      .Method("HideBannerAd_VexaAds", &C::HideBannerAd_VexaAds)
      .Method("HideAllBanners_VexaAds", &C::HideAllBanners_VexaAds)
      .Method("DestroyBannerAd_VexaAds", &C::DestroyBannerAd_VexaAds)
      .Method("Test_ShowReward_VexaAds", &C::Test_ShowReward_VexaAds)
      .Method("Test_ShowRewardedAd_Loading_VexaAds", &C::Test_ShowRewardedAd_Loading_VexaAds)
      .Method("RemoveAds", &C::RemoveAds)
      .Method("HideAllBanners_ALL", &C::HideAllBanners_ALL)
      .Method("ShowInterstitialAd_All", &C::ShowInterstitialAd_All)
      .Method("ShowInterstitialAd_Loading_All", &C::ShowInterstitialAd_Loading_All)
      .Method("Test_ShowReward_All", &C::Test_ShowReward_All)
      .Method("Test_ShowRewardedAd_Loading_All", &C::Test_ShowRewardedAd_Loading_All)
      .Method("Test_ShowRewardedInsterstitialAd_All", &C::Test_ShowRewardedInsterstitialAd_All)
      .LiveState([](const C& c, nlohmann::json& out) {
        out["_adsRemoved"] = c._adsRemoved;
        // Compares addresses, so it is true only for the controller that Instance refers to. With
        // two controllers alive, at most one reports true, which shows which of them the callers
        // of Instance reach.
        out["registered"] = C::Instance == &c;
      });

  using L = AdsManager;
  // Only the identifiers are authored. The banner view and the loaded ads are run-time objects and
  // stay out of the list, as does RewardAdAvailable, which answers a question instead of
  // performing an operation. LoadInterAd and LoadRewardAd each have a second overload taking a
  // float and returning a routine, so a bare member pointer would be ambiguous; the casts pick the
  // versions without arguments.
  registry.AddComponent<L>("AdsManager")
      .Field("appID", &L::appID)
      .Field("InterAdID", &L::InterAdID)
      .Field("BannerAdID", &L::BannerAdID)
      .Field("rewardId", &L::rewardId)
      .Method("ResetConsent", &L::ResetConsent)
      .Method("CreateBannerView", &L::CreateBannerView)
      .Method("LoadBannerAd", &L::LoadBannerAd)
      .Method("DestroyBanner", &L::DestroyBanner)
      .Method("LoadInterAd", static_cast<void (L::*)()>(&L::LoadInterAd))
      .Method("ShowInterAd", &L::ShowInterAd)
      .Method("DestroyInterAd", &L::DestroyInterAd)
      .Method("LoadRewardAd", static_cast<void (L::*)()>(&L::LoadRewardAd))
      .Method("ShowRewardAd", &L::ShowRewardAd);

  using T = Testingads;
  // A panel of operations with nothing to author. The banner methods take a slot index, so a
  // control bound to one has to supply a number; the others take no argument.
  registry.AddComponent<T>("Testingads")
      .Method("ShowBanner_Admob", &T::ShowBanner_Admob)
      .Method("HideBanner_Admob", &T::HideBanner_Admob)
      .Method("DestroyBanner_Admob", &T::DestroyBanner_Admob)
      .Method("ShowInterStitial_Admob", &T::ShowInterStitial_Admob)
      .Method("ShowInterStitialLoading_Admob", &T::ShowInterStitialLoading_Admob)
      .Method("ShowRewarded_Admob", &T::ShowRewarded_Admob)
      .Method("ShowRewardedLoading_Admob", &T::ShowRewardedLoading_Admob)
      .Method("ShowRewardedInterstitial_Admob", &T::ShowRewardedInterstitial_Admob)
      .Method("ShowRewardedInterstitialLoading_Admob", &T::ShowRewardedInterstitialLoading_Admob)
      .Method("ShowBanner_MAX", &T::ShowBanner_MAX)
      .Method("HideBanner_MAX", &T::HideBanner_MAX)
      .Method("ShowInterStitial_MAX", &T::ShowInterStitial_MAX)
      .Method("ShowRewarded_MAX", &T::ShowRewarded_MAX)
      .Method("REWARD", &T::REWARD);
  // CheckIfRewardReady is registered as a routine because the component starts and stops it by
  // that text. The name here and the ones in OnEnabled and OnDisabled must stay the same.
  // AdsManager needs no such entry, as it passes the routine object itself to StartRoutine.
  registry.AddComponent<RewardReadyCheck>("RewardReadyCheck")
      .Field("RewardedBtn", &RewardReadyCheck::RewardedBtn)
      .Field("RecheckTime", &RewardReadyCheck::RecheckTime)
      .Routine("CheckIfRewardReady", &RewardReadyCheck::CheckIfRewardReady);

  // This and the next two have no fields or operations; registering them gives their names a type
  // when an object in the content carries one.
  registry.AddComponent<MaxMediation>("MaxMediation");
  registry.AddComponent<VexaAdsManager>("VexaAdsManager");
  registry.AddComponent<MintegralRoas>("MintegralRoas");
}

}  // namespace game
