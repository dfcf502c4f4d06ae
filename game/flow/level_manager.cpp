#include "game/flow/level_manager.h"

#include "engine/core/runtime.h"
#include "game/flow/level_group.h"
#include "game/services/firebase_object.h"
#include "game/state/game_manager.h"

namespace game {

void LevelManager::OnFirstFrame() {
  GameManager& manager = *GameManager::instance;
  manager.isDead = false;
  manager.levelComplete = false;
  Invoke("FindEnemies", 1.0f);
  manager.isPause = true;
  // The level-start ad request goes here once the ads facade exists.
  SettingUpLevelGroup();
  FirebaseObject::instance->LevelStarted();
}

void LevelManager::SettingUpLevelGroup() {
  const int levelID = GameManager::instance->levelID;
  for (const auto& group : levelsGroup) group->Object().SetActive(group->levelNumber == levelID);
}

void LevelManager::FindEnemies() {
  numberOfEnemies = static_cast<int>(GetRuntime().FindAllWithTag("Enemy").size());
}

void LevelManager::UpdateEnemiesCount() {
  --numberOfEnemies;
  if (numberOfEnemies <= 0) StartRoutine(LevelComplete(), "LevelComplete");
}

void LevelManager::GameOver() { StartRoutine(GameOverRoutine(), "GameOverRoutine"); }

engine::Routine LevelManager::GameOverRoutine() {
  GameManager::instance->isDead = true;
  co_await engine::WaitSeconds{2.0f};
  gameOverScreen->SetActive(true);
  // The game-over banner request goes here once the ads facade exists.
  co_await engine::WaitSeconds{0.25f};
  // The game-over interstitial request goes here once the ads facade exists.
}

engine::Routine LevelManager::LevelComplete() {
  GameManager::instance->levelComplete = true;
  co_await engine::WaitSeconds{2.0f};
  levelCompleteScreen->SetActive(true);
  co_await engine::WaitSeconds{0.1f};
  // The level-complete banner request goes here once the ads facade exists.
  co_await engine::WaitSeconds{0.25f};
  // The level-complete interstitial request goes here once the ads facade exists.
}

}  // namespace game
