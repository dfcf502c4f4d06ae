/*
 * Records a won level in the shared level catalogue. When the screen is enabled it switches the
 * game controller off, unlocks the next level and then reports the completion. The current level
 * is GameManager's levelID, used as an index into the catalogue.
 */
#include "game/flow/level_complete_screen.h"

#include "engine/audio/audio_source.h"
#include "engine/core/runtime.h"
#include "game/services/firebase_object.h"
#include "game/state/game_manager.h"

namespace game {
namespace {

// Returns a reference so that the flags set by callers land in the shared catalogue; a copy would
// lose them.
std::vector<Level>& LevelsOf(const std::shared_ptr<LevelData>& data) {
  if (!data) throw engine::MissingReferenceError("LevelCompleteScreen.levelData is not assigned");
  return data->levels;
}

}  // namespace

void LevelCompleteScreen::OnEnabled() {
  controller = GetRuntime().FindWithTag("GameController");
  controller->SetActive(false);
  // Throws when levelData is missing, in which case the completion below is not reported.
  UnlockNextLevel();
  FirebaseObject::instance->LevelComplete();
}

void LevelCompleteScreen::StarHit() { starHitSource->Play(); }

// Accepts the last level too, unlike UnlockNextLevel; an id outside the catalogue is ignored.
void LevelCompleteScreen::CompleteThisLevel() {
  std::vector<Level>& levels = LevelsOf(levelData);
  const int levelID = GameManager::instance->levelID;
  if (levelID >= 0 && static_cast<std::size_t>(levelID) < levels.size())
    levels[static_cast<std::size_t>(levelID)].complete = true;
}

void LevelCompleteScreen::UnlockNextLevel() {
  std::vector<Level>& levels = LevelsOf(levelData);
  const int levelID = GameManager::instance->levelID;
  // With 10 levels, ids 0 to 8 go on and 9 returns. Casting the size to int before subtracting
  // makes an empty catalogue give -1 instead of wrapping to a huge unsigned value.
  if (levelID < 0 || levelID >= static_cast<int>(levels.size()) - 1) return;
  levels[static_cast<std::size_t>(levelID) + 1].unlock = true;
  levels[static_cast<std::size_t>(levelID)].complete = true;
}

}  // namespace game
