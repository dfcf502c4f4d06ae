#include "game/state/game_manager.h"

#include "engine/core/runtime.h"
#include "game/state/save_load.h"
#include "game/state/single_instance.h"

namespace game {

thread_local engine::Ref<GameManager> GameManager::instance;

void GameManager::StopTheTime() { GetRuntime().SetTimeScale(0.0f); }

void GameManager::StartTheTime() { GetRuntime().SetTimeScale(1.0f); }

void GameManager::RestartLevel() {
  isDead = false;
  levelComplete = false;
}

void GameManager::OnFirstFrame() {
  engine::Runtime& runtime = GetRuntime();
  // A second one from a later scene goes at the end of this frame; the registered one stays.
  ClaimInstance(instance, *this);
  runtime.DontDestroyOnLoad(Object());
  runtime.GetPlatform().SetTargetFrameRate(60);
  if (runtime.GetPlatform().IsEditor()) controlsType = ControlsType::PC_Controls;
}

void GameManager::OnFocusChanged(bool hasFocus) {
  if (!hasFocus) SaveLoad::instance->Save();
}

void GameManager::OnQuit() { SaveLoad::instance->Save(); }

}  // namespace game
