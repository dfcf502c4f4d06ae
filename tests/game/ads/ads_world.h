#pragma once
// A runtime with the simulated ads SDK installed and a start-up scene that holds only the ads facade
// with its AdMob manager and consent component, authored as the game authors them (one slot of each
// full-screen kind, two banners, a backdrop and a loading panel). DebugMode is on unless a test says
// otherwise. Tests change the authored values in `author` before Boot.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/ui/text.h"
#include "game/ads/admob_manager.h"
#include "game/ads/ads_controller.h"
#include "game/ads/ads_launch_options.h"
#include "game/ads/google_mobile_ads_consent_controller.h"
#include "game/services/status_lines.h"
#include "game/support/game_world.h"
#include "sdk/mobile_ads/simulated_mobile_ads.h"
#include "support/temp_dir.h"

namespace game::testing {

class AdsWorld {
 public:
  explicit AdsWorld(sdk::mobile_ads::AdsConfig config = {}, std::filesystem::path dataDir = {})
      : ads(std::move(config)),
        platform(dataDir.empty() ? data.Path() : dataDir),
        // Methods and routines called by name need the game's types.
        runtime({clock, platform, log, &scenes, &game::testing::GameRegistry().Types()}) {
    // The kit's statics outlive a world; every world starts from a fresh process's state.
    AdmobManager::_isInitialized.reset();
    GoogleMobileAdsConsentController::Showform.Clear();
    log.AddSink(capture);
    ads.Install(runtime);
    runtime.Provide(&options);
    scenes.Add("Startup", [this](engine::Runtime&, engine::Scene& scene) { BuildFacade(scene); });
    scenes.Add("Next", [](engine::Runtime&, engine::Scene&) {});
  }
  ~AdsWorld() { SetStatusLinesEnabled(false); }

  void Boot() { ASSERT_TRUE(runtime.Boot()); }
  void Frames(int n) { runtime.Run(n); }
  void Seconds(double seconds) { runtime.Run(static_cast<std::int64_t>(seconds * 60.0 + 0.5)); }

  AdmobManager& Manager() const { return *facade->_admobManager; }
  AdsController& Facade() const { return *facade; }

  /// The ordinary log lines so far, in order.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const auto& line : capture.lines)
      if (line.level == engine::LogLevel::Info) lines.push_back(line.text);
    return lines;
  }
  /// The lines written since the last call (ordinary ones).
  std::vector<std::string> NewLines() {
    std::vector<std::string> all = Lines();
    std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(seen_), all.end());
    seen_ = all.size();
    return fresh;
  }
  int Count(const std::string& line) const { return capture.Count(line); }

  std::function<void(AdmobManager&, AdsController&)> author;

  sdk::mobile_ads::SimulatedMobileAds ads;  // first: it outlives the runtime
  arena_test::TempDir data;
  engine::FixedStepClock clock{1.0 / 60.0};
  engine::TestPlatform platform;
  engine::Log log;
  engine::CaptureLogSink capture;
  CodeScenes scenes;
  AdsLaunchOptions options;
  engine::Runtime runtime;
  engine::SceneObject* backdrop = nullptr;
  engine::SceneObject* panel = nullptr;
  engine::SceneObject* panelBackground = nullptr;
  engine::ui::Text* countdown = nullptr;

 private:
  void BuildFacade(engine::Scene& scene) {
    auto& object = runtime.CreateObject("AdsController", &scene);
    auto& consent = object.AddComponent<GoogleMobileAdsConsentController>();
    auto& admob = object.AddComponent<AdmobManager>();
    admob._consentController = &consent;
    admob._InterstitialAdUnit = {{"ca-app-pub-1/1", ""}};
    admob._RewardedAdUnit = {{"ca-app-pub-1/2", ""}};
    admob._RewardedInterstitalAdUnit = {{"ca-app-pub-1/3", ""}};
    admob._BannerAdUnit = {_bannerAd{}, _bannerAd{}};
    admob._AppOpenAdUnit = {" ca-app-pub-1/4 ", ""};
    auto& controller = object.AddComponent<AdsController>();
    controller._admobManager = &admob;
    controller.DebugMode = true;
    controller.adPriority = {AdNetwork::AdMob};
    backdrop = &runtime.CreateObject("BlackBackgroundImage", &scene);
    backdrop->SetParent(&object);
    backdrop->SetActive(false);
    controller.BlackBackgroundImage = backdrop;
    panel = &runtime.CreateObject("Panel", &scene);
    panel->SetParent(&object);
    panelBackground = &runtime.CreateObject("PanelBackground", &scene);
    panelBackground->SetParent(panel);
    countdown = &runtime.CreateObject("Countdown", &scene).AddComponent<engine::ui::Text>();
    countdown->Object().SetParent(panel);
    controller._LoadingAdStuff._Timer_Panel = panel;
    controller._LoadingAdStuff._BackGround = panelBackground;
    controller._LoadingAdStuff._CountdownDisplay = countdown;
    facade = &controller;
    if (author) author(admob, controller);
  }

  engine::Ref<AdsController> facade;
  std::size_t seen_ = 0;
};

/// Whether `wanted` appear in `lines` in this order (others may come between).
inline bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
  std::size_t next = 0;
  for (const std::string& line : lines)
    if (next < wanted.size() && line == wanted[next]) ++next;
  return next == wanted.size();
}

}  // namespace game::testing
