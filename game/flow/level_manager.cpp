/*
 * Starts a level run and brings it to one of its two ends. The first frame resets the outcome
 * flags in the shared game manager, sets its pause flag and shows the chosen level's groups; the
 * enemies are counted a second later. After that, UpdateEnemiesCount and GameOver start the
 * routines, which set an outcome flag first and bring up the screen and ads after delays.
 */
#include "game/flow/level_manager.h"

#include "engine/core/runtime.h"
#include "game/ads/ads_controller.h"
#include "game/flow/level_group.h"
#include "game/services/firebase_object.h"
#include "game/state/game_manager.h"

namespace game {

void LevelManager::OnFirstFrame() {
  GameManager& manager = *GameManager::instance;
  manager.isDead = false;
  manager.levelComplete = false;
  // Scheduled for later because the groups are not switched until SettingUpLevelGroup below; a
  // count made now could include enemies of levels about to be hidden.
  Invoke("FindEnemies", 1.0f);
  // Stays set until SceneManagement::MissionBriefStart clears it.
  manager.isPause = true;
  AdsController::Instance->ShowInterstitialAd_Admob();
  SettingUpLevelGroup();
  FirebaseObject::instance->LevelStarted();
}

void LevelManager::SettingUpLevelGroup() {
  const int levelID = GameManager::instance->levelID;
  // Several groups may carry the same number and are then shown together; if none matches, all are
  // hidden.
  for (const auto& group : levelsGroup) group->Object().SetActive(group->levelNumber == levelID);
}

void LevelManager::FindEnemies() { numberOfEnemies = static_cast<int>(GetRuntime().FindAllWithTag("Enemy").size()); }

void LevelManager::UpdateEnemiesCount() {
  --numberOfEnemies;
  // With 3 enemies counted, the calls leave 2, 1 and 0, and the third starts the ending.
  if (numberOfEnemies <= 0) StartRoutine(LevelComplete(), "LevelComplete");
}

void LevelManager::GameOver() { StartRoutine(GameOverRoutine(), "GameOverRoutine"); }

engine::Routine LevelManager::GameOverRoutine() {
  // Set before the first wait, so the death is known during the 2 seconds before the screen
  // appears.
  GameManager::instance->isDead = true;
  co_await engine::WaitSeconds{2.0f};
  gameOverScreen->SetActive(true);
  AdsController::Instance->ShowBannerAd_Admob(1);
  co_await engine::WaitSeconds{0.25f};
  AdsController::Instance->ShowInterstitialAd_Admob();
}

engine::Routine LevelManager::LevelComplete() {
  GameManager::instance->levelComplete = true;
  // The waits add up: the screen comes at 2 s, the banner at 2.1 s and the interstitial at 2.35 s.
  co_await engine::WaitSeconds{2.0f};
  levelCompleteScreen->SetActive(true);
  co_await engine::WaitSeconds{0.1f};
  AdsController::Instance->ShowBannerAd_Admob(1);
  co_await engine::WaitSeconds{0.25f};
  AdsController::Instance->ShowInterstitialAd_Admob();
}

}  // namespace game
