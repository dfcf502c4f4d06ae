#pragma once
// The state of one SimulatedMobileAds, shared with the ad objects and forms it hands out (which hold
// it weakly, so an object that outlives the SDK goes quiet instead of dangling). Internal to the SDK.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/runtime.h"
#include "sdk/mobile_ads/ads_config.h"
#include "sdk/mobile_ads/mobile_ads.h"

namespace sdk::mobile_ads::detail {

/// One shown-or-showable full-screen ad, whatever its format.
struct SimulatedAdState {
  enum class Phase { Loaded, Showing, Used, Destroyed };
  Phase phase = Phase::Loaded;
  const AdKindConfig* kind = nullptr;
  std::weak_ptr<FullScreenAd> ad;           ///< the object the game holds
  std::shared_ptr<FullScreenAd> keepAlive;  ///< while on screen the ad lives, whoever else lets it go
  bool rewarded = false;                    ///< a rewarded format
  bool rewardGiven = false;
  double shownAt = 0.0;  ///< the core's clock when it went on screen
  RewardCallback onReward;
};

struct SimulationCore : std::enable_shared_from_this<SimulationCore> {
  explicit SimulationCore(AdsConfig c) : config(std::move(c)) {}
  SimulationCore(const SimulationCore&) = delete;
  SimulationCore& operator=(const SimulationCore&) = delete;
  /// An ad still on screen holds itself alive through its state; let it go with the SDK.
  ~SimulationCore() {
    for (auto& state : screen) state->keepAlive.reset();
  }

  /// Runs `callback` through the runtime's queue once `seconds` of real time have passed.
  void After(double seconds, std::function<void()> callback);
  /// Posts the callbacks that are due (called each frame).
  void PostDue();
  double Now() const { return runtime ? runtime->GetTime().unscaledTime : 0.0; }
  /// Uniform in [0, 1) from the platform's seeded source.
  double Draw();
  engine::Log* GetLog() const { return runtime ? &runtime->GetLog() : nullptr; }

  // Full-screen ads.
  void Show(const std::shared_ptr<SimulatedAdState>& state, std::shared_ptr<FullScreenAd> ad, RewardCallback onReward);
  void Close(const std::shared_ptr<SimulatedAdState>& state);
  void Destroy(const std::shared_ptr<SimulatedAdState>& state);

  // Consent (simulated_consent.cpp).
  void LoadConsentStatus();
  void StoreConsentStatus();
  void ShowConsentForm(FormCompletion onDismissed);
  void AnswerForm(std::uint64_t form, ConsentConfig::Answer answer);

  AdsConfig config;
  engine::Runtime* runtime = nullptr;

  struct Pending {
    double due;
    std::uint64_t sequence;
    std::function<void()> callback;
  };
  std::vector<Pending> pending;
  std::uint64_t nextSequence = 1;

  bool pauseOnBackground = false;
  bool eventsOnMainThread = false;
  RequestConfiguration requestConfiguration;
  enum class Init { NotStarted, Running, Done } init = Init::NotStarted;
  std::vector<std::function<void(std::optional<InitializationStatus>)>> initWaiters;
  int loadRequests = 0;
  /// Ads on screen, the last shown last.
  std::vector<std::shared_ptr<SimulatedAdState>> screen;

  ConsentStatus consentStatus = ConsentStatus::Unknown;
  bool consentFormAvailable = false;
  std::filesystem::path consentFile;
  /// The form on screen (0: none) and whom to tell when it goes.
  std::uint64_t formOnScreen = 0;
  std::uint64_t lastForm = 0;
  FormCompletion formDismissed;
};

}  // namespace sdk::mobile_ads::detail

namespace sdk::mobile_ads {

/// The consent platform of a simulation, a view of its core.
class SimulatedConsentPlatform final : public ConsentPlatform {
 public:
  explicit SimulatedConsentPlatform(std::shared_ptr<detail::SimulationCore> core) : core_(std::move(core)) {}
  ConsentStatus Status() const override { return core_->consentStatus; }
  bool IsConsentFormAvailable() const override { return core_->consentFormAvailable; }
  void Update(const ConsentRequestParameters& parameters, FormCompletion onUpdated) override;
  void LoadAndShowConsentFormIfRequired(FormCompletion onComplete) override;
  void LoadConsentForm(std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> onLoaded) override;
  void Reset() override;

 private:
  std::shared_ptr<detail::SimulationCore> core_;
};

}  // namespace sdk::mobile_ads
