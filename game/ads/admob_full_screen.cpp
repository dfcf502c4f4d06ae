// The interstitial, rewarded and rewarded-interstitial slots of the AdMob manager. The three kinds
// work alike, so one implementation serves them all and reads what differs from the kind's row of the
// table below: where its slots live, its SDK load call and test ad unit, its status lines (and which
// refusals say nothing), and the few orders of steps that differ. The named operations forward to it.

#include <string>

#include "engine/core/runtime.h"
#include "game/ads/admob_manager.h"

namespace game {

/// When the slot of an ad that left the screen is loaded again: before its flag is cleared and
/// FullScreenAd_Closed raised, or after.
enum class ReloadOnEnd { First, Last };

// A row holds pointers to members instead of data, so a constant row works on whichever manager is
// given: this->*kind.slots picks that manager's own vector. Ad and Unit are deduced from the row,
// which keeps slot type, unit type and load call matched at compile time.
template <class Ad, class Unit>
struct FullScreenKind {
  // Slots, ids and units run in parallel: index i in each of them means the same placement. The
  // ids take their count from the units, and the slots take theirs from the ids.
  std::vector<std::shared_ptr<Ad>> AdmobManager::*slots;
  std::vector<std::string> AdmobManager::*ids;
  std::vector<Unit> AdmobManager::*units;
  // One flag serves the whole kind, not one slot, because a single full-screen ad may be up at a
  // time.
  bool AdmobManager::*showing;
  void (sdk::mobile_ads::MobileAds::*load)(const std::string&, const sdk::mobile_ads::AdRequest&,
                                           sdk::mobile_ads::LoadCompletion<Ad>);
  const char* testAdUnitId;
  // The status lines, in the order of the steps they belong to: "{}" stands for the slot index,
  // nullptr is no line. The SDK's error message follows loadFailed and failedToOpen.
  const char* unitsMissing;
  // This concerns loads alone; a show or destroy without ad units writes the line for every kind.
  bool loadSaysUnitsMissing;  // false: a load without ad units returns without a line
  const char* loadOutOfBound;
  const char* loadFailed;
  const char* loadGaveNeither;
  const char* opened;
  ReloadOnEnd reload;  // of the slot whose ad closed or failed to open
  const char* closed;
  const char* failedToOpen;
  const char* showOutOfBound;
  bool showOutOfBoundReloads;
  const char* notReady;
};

namespace {

constexpr const char* kLowRam = "LowRAM so returning without destroy banner";
constexpr const char* kAnyShowing = "AnyFullScreenAdShowing == true";

// The only kind that reloads first: when Closed subscribers run, the used ad has been released and
// its successor requested. Its show takes no callbacks, so the status lines are the one sign of a
// refusal.
constexpr FullScreenKind<sdk::mobile_ads::InterstitialAd, _InterstitialAd> kInterstitial{
    .slots = &AdmobManager::_interstitialAd,
    .ids = &AdmobManager::InterstitialAdId,
    .units = &AdmobManager::_InterstitialAdUnit,
    .showing = &AdmobManager::isShowingInterstitial,
    .load = &sdk::mobile_ads::MobileAds::LoadInterstitial,
    .testAdUnitId = "ca-app-pub-3940256099942544/1033173712",
    .unitsMissing = "_InterstitialAdUnit is Null",
    .loadSaysUnitsMissing = false,
    .loadOutOfBound = "_interstitialAd {} is Out of bound",
    .loadFailed = "Interstitial ad {} failed to load an ad with error : ",
    .loadGaveNeither = "Unexpected error: Interstitial ad  {} load event fired with null ad and null error.",
    .opened = nullptr,
    .reload = ReloadOnEnd::First,
    .closed = "Interstitial ad {} full screen content closed. ",
    .failedToOpen = "Interstitial ad {} failed to open full screen content with error : ",
    .showOutOfBound = "Interstitial Ad {} is Out of bound",
    .showOutOfBoundReloads = false,
    .notReady = "Interstitial ad {} is not ready yet.",
};

// Showing a missing or unready ad writes no line here, so the _failed callback is what tells the
// caller. The load lines carry no "{}" and therefore do not say which slot they concern.
constexpr FullScreenKind<sdk::mobile_ads::RewardedAd, _RewardedAd> kRewarded{
    .slots = &AdmobManager::_rewardedAd,
    .ids = &AdmobManager::RewardedAdId,
    .units = &AdmobManager::_RewardedAdUnit,
    .showing = &AdmobManager::isShowingRewarded,
    .load = &sdk::mobile_ads::MobileAds::LoadRewarded,
    .testAdUnitId = "ca-app-pub-3940256099942544/5224354917",
    .unitsMissing = "_RewardedAdUnit is Null",
    .loadSaysUnitsMissing = true,
    .loadOutOfBound = "Rewarded Ad {} is Out of bound",
    .loadFailed = "Rewarded ad failed to load an ad with error : ",
    .loadGaveNeither = "Unexpected error: Rewarded load event fired with null ad and null error.",
    .opened = "Rewarded ad full screen content opened.",
    .reload = ReloadOnEnd::Last,
    .closed = "Rewarded ad full screen content closed.",
    .failedToOpen = "Rewarded ad failed to open full screen content with error : ",
    .showOutOfBound = nullptr,
    .showOutOfBoundReloads = false,
    .notReady = nullptr,
};

// The only kind that attempts a load after a show with an index out of range. That load checks the
// index again and, as loadOutOfBound is nullptr, refuses it without a line.
constexpr FullScreenKind<sdk::mobile_ads::RewardedInterstitialAd, _RewardedInterstitalAd> kRewardedInterstitial{
    .slots = &AdmobManager::_rewardedInterstitialAd,
    .ids = &AdmobManager::RewardedInterstitialAdId,
    .units = &AdmobManager::_RewardedInterstitalAdUnit,
    .showing = &AdmobManager::isShowingRewardedInterstitial,
    .load = &sdk::mobile_ads::MobileAds::LoadRewardedInterstitial,
    .testAdUnitId = "ca-app-pub-3940256099942544/5354046379",
    .unitsMissing = "_RewardedInterstitalAdUnit is Null",
    .loadSaysUnitsMissing = true,
    .loadOutOfBound = nullptr,
    .loadFailed = "RewardedInterstital ad failed to load with error: ",
    .loadGaveNeither = "RewardedInterstital ad failed to load.",
    .opened = "Rewarded interstitial ad full screen content opened.",
    .reload = ReloadOnEnd::Last,
    .closed = "Rewarded interstitial ad full screen content closed.",
    .failedToOpen = "Rewarded interstitial ad failed to open full screen content with error : ",
    .showOutOfBound = "Rewarded_Interstitalad is not ready yet, failed.",
    .showOutOfBoundReloads = true,
    .notReady = nullptr,
};

// The sign is tested before the cast, which would turn a negative index into a huge unsigned
// number. With size 3, indices 0 to 2 pass while -1 and 3 fail; with size 0 nothing passes.
bool InRange(int index, std::size_t size) { return index >= 0 && static_cast<std::size_t>(index) < size; }

std::string ErrorText(const std::optional<sdk::mobile_ads::AdError>& error) {
  return error ? error->message : std::string();
}

/// The status line `text` with the slot index in place of its "{}".
std::string Line(const char* text, int index) {
  std::string line = text;
  // Only the first "{}" is replaced, and a text without one is returned unchanged: "Interstitial
  // ad {} is not ready yet." with index 2 gives "Interstitial ad 2 is not ready yet." The text
  // must not be nullptr, so callers test the optional lines of a row first.
  if (const auto at = line.find("{}"); at != std::string::npos) line.replace(at, 2, std::to_string(index));
  return line;
}

// Yields one id per unit in the same order, which keeps the index of an id equal to that of its
// unit.
template <class Units>
std::vector<std::string> RealIds(const Units& units) {
  std::vector<std::string> ids;
  for (const auto& unit : units) ids.push_back(TrimmedAdUnitId(unit.ANDROID));
  return ids;
}

// Takes the slot by reference so that the slot itself becomes empty. Destroy is called explicitly
// because dropping the pointer gives up just this one share of the ad. An empty slot is fine.
template <class Ad>
void Release(std::shared_ptr<Ad>& ad) {
  if (ad) ad->Destroy();
  ad = nullptr;
}

// An interstitial pays no reward, so its Show takes no callback.
void Present(sdk::mobile_ads::InterstitialAd& ad, const AdmobManager::Callback&) { ad.Show(); }

// Overload resolution prefers the plain function above for interstitials and this template for the
// two rewarded kinds. The lambda copies _reward, since the reward can be earned long after the
// show call has returned; an empty callback is skipped.
template <class Ad>
void Present(Ad& ad, const AdmobManager::Callback& _reward) {
  ad.Show([_reward](sdk::mobile_ads::Reward) {
    if (_reward) _reward();
  });
}

}  // namespace

// --- The slots of one kind ---

template <class Ad, class Unit>
void AdmobManager::StartFullScreenSlots(const FullScreenKind<Ad, Unit>& kind) {
  // The ids come first because the slots are sized from them. Three authored units give three ids
  // and three empty slots.
  if (_TestMode) {
    InitializeTestAdIds(kind);
  } else {
    InitializeRealAdIds(kind);
  }
  (this->*kind.slots).assign((this->*kind.ids).size(), nullptr);
}

// Each unit gets the same test id, so the slot count in test mode equals the count with real ids.
template <class Ad, class Unit>
void AdmobManager::InitializeTestAdIds(const FullScreenKind<Ad, Unit>& kind) {
  (this->*kind.ids).assign((this->*kind.units).size(), kind.testAdUnitId);
}

template <class Ad, class Unit>
void AdmobManager::InitializeRealAdIds(const FullScreenKind<Ad, Unit>& kind) {
  this->*kind.ids = RealIds(this->*kind.units);
}

template <class Ad, class Unit>
bool AdmobManager::FullScreenRefused(const FullScreenKind<Ad, Unit>& kind, bool saysUnitsMissing) {
  // Low memory is tested before the units, so on such a device every load, show and destroy of
  // these kinds ends here with the same line.
  if (lowRam) {
    PrintStatus(kLowRam, false);
    return true;
  }
  if ((this->*kind.units).empty()) {
    if (saysUnitsMissing) PrintStatus(kind.unitsMissing, false);
    return true;
  }
  return false;
}

template <class Ad, class Unit>
void AdmobManager::RequestAndLoadFullScreenAd(const FullScreenKind<Ad, Unit>& kind, int index) {
  if (FullScreenRefused(kind, kind.loadSaysUnitsMissing)) return;
  const std::vector<std::string>& ids = this->*kind.ids;
  if (!InRange(index, ids.size())) {
    if (kind.loadOutOfBound) PrintStatus(Line(kind.loadOutOfBound, index), false);
    return;
  }
  const auto slot = static_cast<std::size_t>(index);
  // The old ad goes before the new one is requested, so the slot stays empty until the answer
  // arrives and a show in between counts as not ready. Calling this for a slot with a usable ad
  // throws that ad away.
  Release((this->*kind.slots)[slot]);
  engine::Ref<AdmobManager> self(this);
  // The callback keeps the address of the row, not a copy, so a row must outlive every pending
  // load. The constants above do; a row built on the stack would not.
  auto onLoaded = [self, kind = &kind, index](std::shared_ptr<Ad> ad, std::optional<sdk::mobile_ads::AdError> error) {
    if (!self) return;
    AdmobManager& m = *self.Get();
    // A failed load leaves the slot empty and is not retried here. The next show of this slot
    // finds it unready and requests it again.
    if (error) {
      m.PrintStatus(Line(kind->loadFailed, index) + error->message, false);
      return;
    }
    if (!ad) {
      m.PrintStatus(Line(kind->loadGaveNeither, index), false);
      return;
    }
    std::vector<std::shared_ptr<Ad>>& slots = m.*kind->slots;
    // The index was checked against the ids when the load was requested; the slots are checked
    // now, because the answer may come much later.
    if (!InRange(index, slots.size())) return;
    slots[static_cast<std::size_t>(index)] = ad;
    // Handlers belong to this one ad and are attached anew after each load. They capture the
    // manager and the index but not the ad, which would otherwise keep itself alive.
    ad->OnAdPaid.Add([self](std::optional<sdk::mobile_ads::AdValue> value) {
      if (self && !value) self->PrintStatus("AdValue is null in OnAdPaid callback.", false);
    });
    ad->OnAdFullScreenContentOpened.Add([self, kind] {
      if (!self) return;
      (*self).*kind->showing = true;
      if (kind->opened) self->PrintStatus(kind->opened, false);
    });
    ad->OnAdFullScreenContentClosed.Add([self, kind, index] {
      if (!self) return;
      EndFullScreenAd(self, *kind, index);
      self->PrintStatus(Line(kind->closed, index), false);
    });
    // A failure to open takes the same path as a close, so the flag is cleared, subscribers hear
    // Closed and the slot is reloaded in both cases.
    ad->OnAdFullScreenContentFailed.Add([self, kind, index](std::optional<sdk::mobile_ads::AdError> openError) {
      if (!self) return;
      EndFullScreenAd(self, *kind, index);
      self->PrintStatus(Line(kind->failedToOpen, index) + ErrorText(openError), false);
    });
  };
  // The address of the kind's slot vector plus the index names this slot among loads waiting for
  // consent. Id and request are captured by value because the call may be made long after this
  // method has returned.
  RequestFromSdk(&(this->*kind.slots), index,
                 [load = kind.load, id = ids[slot], request = CreateAdRequest(), onLoaded = std::move(onLoaded)](
                     sdk::mobile_ads::MobileAds& sdk) { (sdk.*load)(id, request, onLoaded); });
}

template <class Ad, class Unit>
void AdmobManager::EndFullScreenAd(const engine::Ref<AdmobManager>& self, const FullScreenKind<Ad, Unit>& kind,
                                   int index) {
  // Every step goes through `self`: a Closed handler may destroy the manager.
  if (kind.reload == ReloadOnEnd::First) self->RequestAndLoadFullScreenAd(kind, index);
  (*self).*kind.showing = false;
  // The flag is already down here, so a Closed subscriber can show the next full-screen ad without
  // being stopped by the guard.
  if (self->FullScreenAd_Closed.HasSubscribers()) self->FullScreenAd_Closed.Raise();
  if (kind.reload == ReloadOnEnd::Last) self->RequestAndLoadFullScreenAd(kind, index);
}

template <class Ad, class Unit>
void AdmobManager::ShowFullScreenAd(const FullScreenKind<Ad, Unit>& kind, int index, Callback _reward,
                                    Callback _failed) {
  // A refusal here or by the guard below returns without running either callback. _failed runs for
  // an index out of range and for a slot that is not ready.
  if (FullScreenRefused(kind, true)) return;
  if (AnyFullScreenAdShowing()) {
    PrintStatus(kAnyShowing, false);
    return;
  }
  const std::vector<std::shared_ptr<Ad>>& slots = this->*kind.slots;
  if (!InRange(index, slots.size())) {
    if (_failed) _failed();
    if (kind.showOutOfBoundReloads) RequestAndLoadFullScreenAd(kind, index);
    if (kind.showOutOfBound) PrintStatus(Line(kind.showOutOfBound, index), false);
    return;
  }
  // Missing consent takes the same path as a missing ad: if slot 1 holds a ready ad but consent is
  // gone, _failed runs, the reload releases that ad, and the new request waits for consent.
  if (!Ready(slots, index) || !ConsentAllowsAds()) {  // a held ad waits for consent too
    if (_failed) _failed();
    RequestAndLoadFullScreenAd(kind, index);
    if (kind.notReady) PrintStatus(Line(kind.notReady, index), false);
    return;
  }
  Present(*slots[static_cast<std::size_t>(index)], _reward);
  // The opened event sets this flag too, but setting it here closes the guard without waiting for
  // the SDK to report the opening.
  this->*kind.showing = true;
  if (FullScreenAd_Shown.HasSubscribers()) FullScreenAd_Shown.Raise();
}

template <class Ad, class Unit>
void AdmobManager::DestroyFullScreenAd(const FullScreenKind<Ad, Unit>& kind, int index) {
  // Destroying neither touches the kind's flag nor reloads, so the slot stays empty until a load
  // or a failed show requests a new ad.
  if (FullScreenRefused(kind, true)) return;
  if (!InRange(index, (this->*kind.slots).size())) return;
  Release((this->*kind.slots)[static_cast<std::size_t>(index)]);
}

// --- The named operations ---

void AdmobManager::Start_Interstitial() { StartFullScreenSlots(kInterstitial); }
void AdmobManager::InitializeTestInterstitialAdIds() { InitializeTestAdIds(kInterstitial); }
void AdmobManager::InitializeRealInterstitialAdIds() { InitializeRealAdIds(kInterstitial); }
void AdmobManager::Start_Rewarded() { StartFullScreenSlots(kRewarded); }
void AdmobManager::InitializeTestRewardedAdIds() { InitializeTestAdIds(kRewarded); }
void AdmobManager::InitializeRealRewardedAdIds() { InitializeRealAdIds(kRewarded); }
void AdmobManager::Start_RewardedInterstitial() { StartFullScreenSlots(kRewardedInterstitial); }
void AdmobManager::InitializeTestRewardedInterstitialAdIds() { InitializeTestAdIds(kRewardedInterstitial); }
void AdmobManager::InitializeRealRewardedInterstitialAdIds() { InitializeRealAdIds(kRewardedInterstitial); }

void AdmobManager::RequestAndLoadInterstitialAd(int index) { RequestAndLoadFullScreenAd(kInterstitial, index); }
// With no callbacks to run, an unready slot leads just to a reload and a status line.
void AdmobManager::ShowInterstitialAd(int index) { ShowFullScreenAd(kInterstitial, index, nullptr, nullptr); }
void AdmobManager::DestroyInterstitialAd(int index) { DestroyFullScreenAd(kInterstitial, index); }

void AdmobManager::RequestAndLoadRewardedAd(int index) { RequestAndLoadFullScreenAd(kRewarded, index); }
void AdmobManager::ShowRewardedAd(int index, Callback _reward, Callback _failed) {
  // The callbacks arrive by value and are moved on, so the caller need not keep them alive.
  ShowFullScreenAd(kRewarded, index, std::move(_reward), std::move(_failed));
}
void AdmobManager::DestroyRewardedlAd(int index) { DestroyFullScreenAd(kRewarded, index); }

void AdmobManager::RequestAndLoadRewarded_InterstitalAd(int index) {
  RequestAndLoadFullScreenAd(kRewardedInterstitial, index);
}
void AdmobManager::ShowRewardedInterstitalAd(int index, Callback _reward, Callback _failed) {
  ShowFullScreenAd(kRewardedInterstitial, index, std::move(_reward), std::move(_failed));
}
// The index is a position in _RewardedInterstitalAdUnit, as for the load and show of this kind.
void AdmobManager::DestroyRewarded_InterstitalAd(int index) { DestroyFullScreenAd(kRewardedInterstitial, index); }

}  // namespace game
