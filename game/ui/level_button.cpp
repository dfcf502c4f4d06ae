/*
 * Ties one button to one catalogue level: the first frame collects the widgets and the shared
 * catalogue, each tick redraws the button from the level's unlock and complete flags, and a click
 * starts the level. Drawing finds the level by position but a click finds it by id, so a level's
 * id must equal its index in the catalogue.
 */
#include "game/ui/level_button.h"

#include <fmt/format.h>

#include "engine/core/runtime.h"
#include "game/state/game_manager.h"

namespace game {

void LevelButton::OnFirstFrame() {
  thisButton = GetComponent<engine::ui::Button>();
  // Must be set before ButtonLevel is called below, which throws without a catalogue.
  levelsData = GameManager::instance->levelsData;
  thisButton->onClick.AddListener([self = engine::Ref<LevelButton>(this)] {
    if (self) self->OnClick();
  });
  buttonImg = GetComponent<engine::ui::Image>();
  if (const Level* level = ButtonLevel()) buttonText->text = "LEVEL" + level->levelNumber;
}

void LevelButton::OnTick() { UpdateButtonUI(); }

void LevelButton::UpdateButtonUI() {
  const Level* level = ButtonLevel();
  if (!level) return;
  if (level->unlock) {
    thisButton->interactable = true;
  } else {
    thisButton->interactable = false;
    buttonImg->sprite = levelsData->levelLockImg;
  }
  // Tested last, so the completed picture wins over the lock picture when a level is both locked
  // and complete.
  if (level->complete) buttonImg->sprite = levelsData->levelCompleteSprite;
}

void LevelButton::OnClick() {
  GetLog().Info("Start level from the level data list");
  // Recorded before the scene loads, because the HUD reads it on its first frame to pick the level
  // number.
  GameManager::instance->levelID = levelID;
  if (!levelsData) throw engine::MissingReferenceError("LevelButton.levelsData is not assigned");
  // By id, not by position: a catalogue without this id starts nothing.
  for (const Level& level : levelsData->levels) {
    // The search goes on after a match, so ids must be unique for a click to load just one scene.
    if (level.id != levelID) continue;
    loadingScreen->SetActive(true);
    GetRuntime().LoadScene(level.sceneToLoad);
    GetLog().Info("Level number is " + level.levelNumber);
  }
}

const Level* LevelButton::ButtonLevel() {
  if (!levelsData) throw engine::MissingReferenceError("LevelButton.levelsData is not assigned");
  const std::vector<Level>& levels = levelsData->levels;
  if (levels.empty()) return nullptr;
  if (levelID >= 0 && static_cast<std::size_t>(levelID) < levels.size())
    return &levels[static_cast<std::size_t>(levelID)];
  // UpdateButtonUI comes here every frame; the flag keeps a wrong id from filling the log.
  if (!reportedMissingLevel_) {
    reportedMissingLevel_ = true;
    GetLog().Error(fmt::format("LevelButton '{}': levelID {} is not a level of the catalogue, which holds {}",
                               Object().name, levelID, levels.size()));
  }
  return nullptr;
}

}  // namespace game
