#pragma once
// A small game world for tests: a runtime on a fixed 1/60 s clock, a test platform in a fresh data
// folder, captured log lines, scenes built in code, and tiny catalogues (3 levels, 2 characters).

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/runtime.h"
#include "game/ads/admob_manager.h"
#include "game/ads/ads_controller.h"
#include "game/ads/google_mobile_ads_consent_controller.h"
#include "game/game_types.h"
#include "game/state/game_manager.h"
#include "game/state/level_data.h"
#include "game/state/player_data.h"
#include "game/state/save_load.h"
#include "game/support/game_registry.h"
#include "support/temp_dir.h"

namespace game::testing {

/// Scenes made by functions, in build-list order.
class CodeScenes : public engine::SceneProvider {
 public:
  using Builder = std::function<void(engine::Runtime&, engine::Scene&)>;
  void Add(std::string name, Builder builder) {
    names_.push_back(name);
    builders_[std::move(name)] = std::move(builder);
  }
  const std::vector<std::string>& BuildList() const override { return names_; }
  std::string BuildScene(std::string_view name, engine::Runtime& runtime, engine::Scene& scene) override {
    auto it = builders_.find(std::string(name));
    if (it == builders_.end()) return "no such scene";
    it->second(runtime, scene);
    return {};
  }

 private:
  std::vector<std::string> names_;
  std::map<std::string, Builder> builders_;
};

inline std::shared_ptr<LevelData> MakeLevels(int count) {
  auto data = std::make_shared<LevelData>();
  for (int i = 0; i < count; ++i) {
    Level level;
    level.label = "Level" + std::to_string(i + 1);
    level.id = i;
    level.levelNumber = std::to_string(i + 1);
    level.sceneToLoad = "Level" + std::to_string(i + 1);
    level.unlock = i == 0;
    data->levels.push_back(level);
  }
  return data;
}

inline std::shared_ptr<PlayerData> MakePlayers(int count) {
  auto data = std::make_shared<PlayerData>();
  for (int i = 0; i < count; ++i) {
    Player player;
    player.id = i;
    player.price = 1000 * i;
    player.purchased = i == 0;
    player.equiped = i == 0;
    data->players.push_back(player);
  }
  return data;
}

class GameWorld {
 public:
  GameWorld() : platform(data.Path()), runtime({clock, platform, log, &scenes, &GameRegistry().Types()}) {
    runtime.Provide(&saves);
    log.AddSink(capture);
    scenes.Add("Startup", [this](engine::Runtime&, engine::Scene& scene) {
      AddPersistentObjects(scene);
      if (startupExtra) startupExtra(runtime, scene);
    });
  }

  /// The start-up objects as the game authors them: game manager, then save component, then the ads
  /// facade with its AdMob manager and consent component (no ads SDK is installed: requests go unanswered).
  void AddPersistentObjects(engine::Scene& scene) {
    auto& managerObject = runtime.CreateObject("GameManager", &scene);
    auto manager = std::make_unique<GameManager>();
    manager->levelsData = levels;
    manager->playerData = players;
    managerObject.AddComponent(std::move(manager));
    runtime.CreateObject("SaveLoad", &scene).AddComponent<SaveLoad>();
    AddAdsFacade(scene);
  }

  void AddAdsFacade(engine::Scene& scene) {
    // Built with the scene: the hooks run once the scene is complete, after these fields are set.
    auto& ads = runtime.CreateObject("AdsController", &scene);
    auto& consent = ads.AddComponent<GoogleMobileAdsConsentController>();
    auto& admob = ads.AddComponent<AdmobManager>();
    admob._consentController = &consent;
    auto& facade = ads.AddComponent<AdsController>();
    facade._admobManager = &admob;
    facade._LoadingAdStuff._Timer_Panel = &runtime.CreateObject("AdsPanel", &scene);
  }

  /// Builds the start-up scene (build index 0: the persistent objects, then `startupExtra`).
  void Boot() { ASSERT_TRUE(runtime.Boot()); }

  void Frames(int n) { runtime.Run(n); }

  std::filesystem::path SavePath() const { return data.Path() / "SaveData.dat"; }
  GameManager& Manager() const { return *GameManager::instance; }

  arena_test::TempDir data;  // the data folder
  SaveReport saves;          // how the save writes of this world ended
  engine::FixedStepClock clock{1.0 / 60.0};
  engine::TestPlatform platform;
  engine::Log log;
  engine::CaptureLogSink capture;
  CodeScenes scenes;  // "Startup" is index 0; tests add more
  CodeScenes::Builder startupExtra;
  std::shared_ptr<LevelData> levels = MakeLevels(3);
  std::shared_ptr<PlayerData> players = MakePlayers(2);
  engine::Runtime runtime;
};

}  // namespace game::testing
