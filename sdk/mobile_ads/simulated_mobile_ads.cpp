/*
 * Simulates the mobile ads SDK on a desktop, with delays, fill and failures taken from AdsConfig.
 * Calls put callbacks with a due time into the shared SimulationCore; Tick hands those that are
 * due to the runtime, which is how completions and events reach the game. A full-screen ad is two
 * objects: the SimulatedAd the game holds and a SimulatedAdState that carries its phase from
 * Loaded through Showing to Used or Destroyed. The core keeps the states on screen in a list whose
 * last entry is the top ad, and the script functions at the end act on it. Install has to come
 * before any call that queues a callback.
 */
#include "sdk/mobile_ads/simulated_mobile_ads.h"

#include <algorithm>
#include <cassert>

#include "sdk/mobile_ads/simulation_core.h"

namespace sdk::mobile_ads {
namespace detail {
namespace {

// A frame's real time is summed from float frame times; allow for their rounding.
constexpr double kTimeEpsilon = 1e-6;

/// The SDK's error codes (Android numbering).
constexpr int kInvalidRequest = 1;
constexpr int kNoFill = 3;
// The same number as kInvalidRequest: a code only has a meaning together with the step that
// failed, so 1 is an empty ad unit ID when loading and a reused ad when showing.
constexpr int kAdReused = 1;
constexpr int kInternalError = 0;

/// A full-screen ad of format Base, backed by shared simulation state.
template <class Base>
class SimulatedAd final : public Base, public std::enable_shared_from_this<SimulatedAd<Base>> {
 public:
  // Selects which of the two Show forms below exists for this format.
  static constexpr bool kRewarded = std::is_same_v<Base, RewardedAd> || std::is_same_v<Base, RewardedInterstitialAd>;

  SimulatedAd(std::weak_ptr<SimulationCore> core, std::shared_ptr<SimulatedAdState> state)
      : core_(std::move(core)), state_(std::move(state)) {}

  // An ad that outlives the simulation reports that it cannot be shown, since its Show would do
  // nothing.
  bool CanShowAd() const override { return state_->phase == SimulatedAdState::Phase::Loaded && !core_.expired(); }
  void Destroy() override {
    if (auto core = core_.lock()) core->Destroy(state_);
    state_->phase = SimulatedAdState::Phase::Destroyed;
  }
  // Interstitial and app open take no reward callback; the rewarded formats do.
  void Show() requires(!kRewarded) {
    // Passes a strong reference, which the core keeps while the ad is on screen. This needs the ad
    // to be owned by a shared_ptr, as Load creates it.
    if (auto core = core_.lock()) core->Show(state_, this->shared_from_this(), {});
  }
  void Show(RewardCallback onReward) requires(kRewarded) {
    if (auto core = core_.lock()) core->Show(state_, this->shared_from_this(), std::move(onReward));
  }

 private:
  std::weak_ptr<SimulationCore> core_;
  std::shared_ptr<SimulatedAdState> state_;
};

/// The ad behind `state`, unless it was destroyed or let go.
std::shared_ptr<FullScreenAd> Live(const SimulatedAdState& state) {
  // The phase is checked besides the pointer because the game may still hold an ad it has
  // destroyed, and that ad must stay silent.
  if (state.phase == SimulatedAdState::Phase::Destroyed) return nullptr;
  return state.ad.lock();
}

class SimulatedBanner final : public BannerView {
 public:
  SimulatedBanner(std::weak_ptr<SimulationCore> core, AdSize size, AdPosition position)
      : core_(std::move(core)), size_(size), position_(position) {}

  void LoadAd(const AdRequest& /*request*/) override {
    auto core = core_.lock();
    if (!core || destroyed_) return;
    ++core->loadRequests;
    const AdKindConfig& kind = core->config.banner;
    // Drawn at the request, not at completion, so the order of requests fixes the order of random
    // draws whatever the latencies are.
    const bool fill = core->Draw() < kind.fillRate;
    std::weak_ptr<bool> alive = alive_;
    core->After(kind.latency, [this, alive, fill, error = kind.error] {
      // The order matters: alive expires together with the banner, and only after that test may
      // the member destroyed_ be read through this.
      if (alive.expired() || destroyed_) return;
      if (fill) {
        loaded_ = true;
        OnBannerAdLoaded.Raise();
      } else {
        OnBannerAdLoadFailed.Raise(AdError{kNoFill, error});
      }
    });
  }
  void Show() override { visible_ = true; }
  void Hide() override { visible_ = false; }
  void Destroy() override {
    destroyed_ = true;
    visible_ = false;
  }
  AdSize Size() const override { return size_; }
  AdPosition Position() const override { return position_; }

 private:
  std::weak_ptr<SimulationCore> core_;
  AdSize size_;
  AdPosition position_;
  bool loaded_ = false;
  bool visible_ = true;
  bool destroyed_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // events posted for a freed banner go quiet
};

/// Loads an ad of format Base after the format's latency, with the fill the configuration draws.
template <class Base>
void Load(const std::shared_ptr<SimulationCore>& core, const AdKindConfig& kind, bool rewarded,
          const std::string& adUnitId, LoadCompletion<Base> onLoaded) {
  // Counted before the checks, so LoadRequests() includes requests with an empty ad unit ID.
  ++core->loadRequests;
  // Refused before the draw, so a bad request does not shift the random sequence for later loads.
  if (adUnitId.empty()) {
    core->After(0.0, [onLoaded = std::move(onLoaded)] {
      if (onLoaded) onLoaded(nullptr, AdError{kInvalidRequest, "Invalid request: the ad unit ID is empty."});
    });
    return;
  }
  // With a fillRate of 0.25 a draw of 0.2 returns an ad and a draw of 0.25 does not.
  const bool fill = core->Draw() < kind.fillRate;
  std::weak_ptr<SimulationCore> weak = core;
  core->After(kind.latency, [weak, &kind, rewarded, fill, onLoaded = std::move(onLoaded)] {
    if (!onLoaded) return;
    if (!fill) {
      if (kind.noFillGivesNeither) {
        onLoaded(nullptr, std::nullopt);
      } else {
        onLoaded(nullptr, AdError{kNoFill, kind.error});
      }
      return;
    }
    auto state = std::make_shared<SimulatedAdState>();
    // The address inside the core's config, not a copy: AdOnTop recognises the format by comparing
    // it with the config members.
    state->kind = &kind;
    state->rewarded = rewarded;
    auto ad = std::make_shared<SimulatedAd<Base>>(weak, state);
    // Weak, because the ad already owns its state; a strong pointer here would keep both alive for
    // good.
    state->ad = ad;
    onLoaded(std::move(ad), std::nullopt);
  });
}

}  // namespace

void SimulationCore::After(double seconds, std::function<void()> callback) {
  // Due times are counted on Now(), which needs a runtime.
  assert(runtime && "SimulatedMobileAds: call Install(runtime) before using the SDK");
  // A negative delay counts as 0. The sequence number keeps callbacks with the same due time in
  // the order they were queued.
  pending.push_back({Now() + std::max(0.0, seconds), nextSequence++, std::move(callback)});
}

// Moves the due callbacks out of the list first and posts them afterwards, so the list is complete
// again before any callback is handed over.
void SimulationCore::PostDue() {
  if (!runtime || pending.empty()) return;
  // A callback due at 0.5 still goes out in this frame when the summed time has only reached
  // 0.4999995, instead of a frame late.
  const double now = Now() + kTimeEpsilon;
  std::vector<Pending> due;
  for (auto it = pending.begin(); it != pending.end();) {
    if (it->due <= now) {
      due.push_back(std::move(*it));
      it = pending.erase(it);
    } else {
      ++it;
    }
  }
  // One long frame can cover several due times. Entries due at 0.5 and 0.2 then go out as 0.2,
  // 0.5, even if the first was queued earlier.
  std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
    return a.due < b.due || (a.due == b.due && a.sequence < b.sequence);
  });
  for (Pending& entry : due) runtime->Post(std::move(entry.callback));
}

double SimulationCore::Draw() { return runtime ? runtime->GetPlatform().GetRandom().Value() : 0.0; }

void SimulationCore::Show(const std::shared_ptr<SimulatedAdState>& state, std::shared_ptr<FullScreenAd> ad,
                          RewardCallback onReward) {
  using Phase = SimulatedAdState::Phase;
  const AdKindConfig& kind = *state->kind;
  // Looks the ad up when the event is raised and does not keep it alive: if the game has dropped
  // or destroyed it by then, nothing is raised.
  auto raiseFailed = [state](AdError error) {
    if (auto live = Live(*state)) live->OnAdFullScreenContentFailed.Raise(error);
  };
  // Covers ads that are on screen, used up or destroyed; for a destroyed one raiseFailed finds no
  // live ad and stays quiet.
  if (state->phase != Phase::Loaded) {
    After(0.0, [raiseFailed] { raiseFailed(AdError{kAdReused, "The ad has already been shown."}); });
    return;
  }
  if (Draw() < kind.failToOpenRate) {
    // Failing to open uses the ad up as well: a second Show reports a reused ad, and the game has
    // to load a new one.
    state->phase = Phase::Used;
    After(0.0, [raiseFailed, error = kind.openError] { raiseFailed(AdError{kInternalError, error}); });
    return;
  }
  state->phase = Phase::Showing;
  state->shownAt = Now();
  state->onReward = std::move(onReward);
  // The ad owns its state and the state now owns the ad, so the game may drop its pointer while
  // the ad is up. Close or Destroy has to break this ring.
  state->keepAlive = std::move(ad);
  screen.push_back(state);
  // Queued before the close timer, so the opened event comes first even when closeAfter is 0.
  After(0.0, [state, paid = kind.paidValueMicros] {
    auto live = Live(*state);
    if (!live) return;
    live->OnAdFullScreenContentOpened.Raise();
    // The opened handler may have destroyed the ad, and a destroyed ad must not report a paid
    // event.
    if (!Live(*state)) return;
    std::optional<AdValue> value;
    // Without a configured value the paid event is still raised, with an absent value. The default
    // 1000 micros stand for 0.001 USD.
    if (paid) value = AdValue{*paid, "USD", AdValue::Precision::Estimated};
    live->OnAdPaid.Raise(value);
  });
  if (kind.closeAfter) {
    // Weak, so a pending timer does not prolong the life of an ad that was closed or destroyed
    // early.
    std::weak_ptr<SimulatedAdState> weak = state;
    After(*kind.closeAfter, [this, weak, earned = kind.rewardEarned] {
      auto shown = weak.lock();
      // A script may have closed the ad, or the game destroyed it, before the time was up.
      if (!shown || shown->phase != Phase::Showing) return;
      // rewardGiven is shared with WatchAdToTheEnd: a reward given there is not given again when
      // the timer closes the ad.
      if (earned && shown->rewarded && !shown->rewardGiven) {
        shown->rewardGiven = true;
        if (shown->onReward) shown->onReward(Reward{});
      }
      // The reward callback has run by now, while Close only queues its event, so the reward comes
      // before the closed event. If the callback destroyed the ad, the phase check in Close makes
      // this a no-op.
      Close(shown);
    });
  }
}

void SimulationCore::Close(const std::shared_ptr<SimulatedAdState>& state) {
  using Phase = SimulatedAdState::Phase;
  // Lets the close timer and a script both try; the second finds the phase changed and raises
  // nothing.
  if (state->phase != Phase::Showing) return;
  state->phase = Phase::Used;
  std::erase(screen, state);
  // The ad stays alive until its handlers have heard that it closed.
  After(0.0, [state, keep = std::move(state->keepAlive)] {
    // Asked again when the event is due, as the game may destroy the ad between closing and this
    // callback.
    if (state->phase != Phase::Destroyed) keep->OnAdFullScreenContentClosed.Raise();
  });
}

void SimulationCore::Destroy(const std::shared_ptr<SimulatedAdState>& state) {
  // A destroyed ad leaves the screen without a word: it raises no more events.
  std::erase(screen, state);
  state->keepAlive.reset();
}

}  // namespace detail

SimulatedMobileAds::SimulatedMobileAds(AdsConfig config)
    : core_(std::make_shared<detail::SimulationCore>(std::move(config))),
      consent_(std::make_unique<SimulatedConsentPlatform>(core_)) {}

SimulatedMobileAds::~SimulatedMobileAds() = default;

void SimulatedMobileAds::Install(engine::Runtime& runtime) {
  // A second runtime would take over a clock and a queue that pending callbacks already depend on.
  assert(!core_->runtime && "SimulatedMobileAds::Install: install the SDK in one runtime, once");
  core_->runtime = &runtime;
  runtime.AddFrameService(*this);
  runtime.Provide<MobileAds>(this);
  // Without a data folder the status is kept in memory only.
  const std::filesystem::path& data = runtime.GetPlatform().PersistentDataPath();
  // The path has to be set before LoadConsentStatus, which leaves the status unknown when the path
  // is empty.
  if (!data.empty()) core_->consentFile = data / "MobileAdsConsent.json";
  core_->LoadConsentStatus();
}

// The frame time is not added up here, as PostDue compares due times with Now().
void SimulatedMobileAds::Tick(float /*seconds*/) { core_->PostDue(); }

void SimulatedMobileAds::FocusChanged(bool hasFocus) {
  core_->After(0.0,
               [this, hasFocus] { AppStateChanged.Raise(hasFocus ? AppState::Foreground : AppState::Background); });
}

void SimulatedMobileAds::SetiOSAppPauseOnBackground(bool pause) { core_->pauseOnBackground = pause; }

void SimulatedMobileAds::RaiseAdEventsOnMainThread(bool onMainThread) { core_->eventsOnMainThread = onMainThread; }

// Runs the start-up once and answers all callers: those that come while it runs wait in
// initWaiters, and later ones get the status at the next opportunity. An empty onComplete is
// allowed.
void SimulatedMobileAds::Initialize(std::function<void(std::optional<InitializationStatus>)> onComplete) {
  using Init = detail::SimulationCore::Init;
  auto status = [] {
    InitializationStatus s;
    s.adapters["com.google.android.gms.ads.MobileAds"] = AdapterStatus{true, "Ready", 0.0};
    return s;
  };
  if (core_->init == Init::Done) {
    core_->After(0.0, [onComplete = std::move(onComplete), status] {
      if (onComplete) onComplete(status());
    });
    return;
  }
  core_->initWaiters.push_back(std::move(onComplete));
  if (core_->init == Init::Running) return;
  core_->init = Init::Running;
  std::weak_ptr<detail::SimulationCore> weak = core_;
  core_->After(core_->config.initializationDelay, [weak, status] {
    auto core = weak.lock();
    if (!core) return;
    const bool failed = core->config.initializationFails;
    // A failure goes back to NotStarted, so a later Initialize makes a new attempt instead of
    // waiting for one that has ended.
    core->init = failed ? Init::NotStarted : Init::Done;
    // The state is set and the list moved out before any waiter runs: a waiter that calls
    // Initialize again then adds to the new list, not to the one being walked.
    auto waiters = std::move(core->initWaiters);
    core->initWaiters.clear();
    for (auto& waiter : waiters)
      if (waiter) waiter(failed ? std::nullopt : std::optional<InitializationStatus>(status()));
  });
}

void SimulatedMobileAds::SetRequestConfiguration(const RequestConfiguration& configuration) {
  core_->requestConfiguration = configuration;
}

RequestConfiguration SimulatedMobileAds::GetRequestConfiguration() const { return core_->requestConfiguration; }

void SimulatedMobileAds::LoadInterstitial(const std::string& adUnitId, const AdRequest& /*request*/,
                                          LoadCompletion<InterstitialAd> onLoaded) {
  detail::Load<InterstitialAd>(core_, core_->config.interstitial, false, adUnitId, std::move(onLoaded));
}

void SimulatedMobileAds::LoadRewarded(const std::string& adUnitId, const AdRequest& /*request*/,
                                      LoadCompletion<RewardedAd> onLoaded) {
  detail::Load<RewardedAd>(core_, core_->config.rewarded, true, adUnitId, std::move(onLoaded));
}

void SimulatedMobileAds::LoadRewardedInterstitial(const std::string& adUnitId, const AdRequest& /*request*/,
                                                  LoadCompletion<RewardedInterstitialAd> onLoaded) {
  detail::Load<RewardedInterstitialAd>(core_, core_->config.rewardedInterstitial, true, adUnitId, std::move(onLoaded));
}

void SimulatedMobileAds::LoadAppOpen(const std::string& adUnitId, const AdRequest& /*request*/,
                                     LoadCompletion<AppOpenAd> onLoaded) {
  detail::Load<AppOpenAd>(core_, core_->config.appOpen, false, adUnitId, std::move(onLoaded));
}

std::shared_ptr<BannerView> SimulatedMobileAds::CreateBannerView(const std::string& /*adUnitId*/, AdSize size,
                                                                 AdPosition position) {
  return std::make_shared<detail::SimulatedBanner>(core_, size, position);
}

ConsentPlatform& SimulatedMobileAds::Consent() { return *consent_; }

int SimulatedMobileAds::SystemMemoryMegabytes() const {
  if (core_->config.deviceMemoryMegabytes) return *core_->config.deviceMemoryMegabytes;
  // The configured figure comes first, then the platform's; before Install there is no platform to
  // ask and the result is 0.
  return core_->runtime ? core_->runtime->GetPlatform().SystemMemoryMegabytes() : 0;
}

std::string SimulatedMobileAds::CloseAdOnScreen() {
  if (core_->screen.empty()) return "no ad is on screen";
  core_->Close(core_->screen.back());
  return {};
}

// Gives the reward but leaves the ad up, so a script can test the reward apart from the closing.
// An empty result means success, otherwise it says why nothing was done.
std::string SimulatedMobileAds::WatchAdToTheEnd() {
  if (core_->screen.empty()) return "no ad is on screen";
  auto state = core_->screen.back();
  if (!state->rewarded) return "the ad on screen gives no reward";
  if (state->rewardGiven) return "the reward of the ad on screen has been given already";
  // Set before the callback is queued, so a second call in the same frame is refused.
  state->rewardGiven = true;
  // Holds the state itself: the reward still arrives if the ad closes in the meantime, but not if
  // it is destroyed.
  core_->After(0.0, [state] {
    if (state->phase != detail::SimulatedAdState::Phase::Destroyed && state->onReward) state->onReward(Reward{});
  });
  return {};
}

// Works while the configuration waits for a script and also ahead of the answer timer, which then
// finds its form gone.
std::string SimulatedMobileAds::AnswerConsentForm(bool consent) {
  if (!core_->formOnScreen) return "no consent form is on screen";
  core_->AnswerForm(core_->formOnScreen, consent ? ConsentConfig::Answer::Consent : ConsentConfig::Answer::Decline);
  return {};
}

int SimulatedMobileAds::AdsOnScreen() const { return static_cast<int>(core_->screen.size()); }
std::optional<ShownAd> SimulatedMobileAds::AdOnTop() const {
  if (core_->screen.empty()) return std::nullopt;
  const detail::SimulatedAdState& state = *core_->screen.back();
  const AdsConfig& config = core_->config;
  ShownAd shown;
  // An interstitial matches none of these addresses and keeps the default format of ShownAd.
  if (state.kind == &config.rewarded) shown.format = AdFormat::Rewarded;
  if (state.kind == &config.rewardedInterstitial) shown.format = AdFormat::RewardedInterstitial;
  if (state.kind == &config.appOpen) shown.format = AdFormat::AppOpen;
  shown.rewarded = state.rewarded;
  shown.rewardGiven = state.rewardGiven;
  // What the configuration plans for the close timer, not what has happened yet; rewardGiven tells
  // that.
  shown.watchedToTheEnd = state.rewarded && state.kind->rewardEarned;
  shown.secondsShown = std::max(0.0, core_->Now() - state.shownAt);
  // Shown at 10 with closeAfter 5, an ad seen at 12 has been up for 2 seconds and has 3 left.
  // Without closeAfter the field is not set, as the ad stays until it is closed.
  if (state.kind->closeAfter) shown.secondsLeft = std::max(0.0, *state.kind->closeAfter - shown.secondsShown);
  return shown;
}

bool SimulatedMobileAds::ConsentFormOnScreen() const { return core_->formOnScreen != 0; }
int SimulatedMobileAds::LoadRequests() const { return core_->loadRequests; }
bool SimulatedMobileAds::Initialized() const { return core_->init == detail::SimulationCore::Init::Done; }
bool SimulatedMobileAds::PauseOnBackground() const { return core_->pauseOnBackground; }
bool SimulatedMobileAds::EventsOnMainThread() const { return core_->eventsOnMainThread; }
std::filesystem::path SimulatedMobileAds::ConsentFile() const { return core_->consentFile; }

}  // namespace sdk::mobile_ads
