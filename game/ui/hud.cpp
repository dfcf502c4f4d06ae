/*
 * Finds the character and the HUD's widgets by tag and by name on the first frame, writes the
 * level's number once, then starts a routine that copies health and coins into the widgets over
 * and over. The values are read afresh from the player and the game manager at each refresh, so
 * nothing has to notify the HUD of a change.
 */
#include "game/ui/hud.h"

#include <fmt/format.h>

#include "engine/core/runtime.h"
#include "game/player/player_controller.h"
#include "game/state/game_manager.h"

namespace game {
namespace {

template <class T>
T* NamedWidget(const engine::Runtime& runtime, std::string_view name) {
  // The lookup is by exact name, so renaming one of these scene objects stops the HUD at start-up
  // with an error that names it.
  engine::SceneObject* object = runtime.Find(name);
  if (!object) throw engine::MissingReferenceError(fmt::format("the HUD needs an active object named \"{}\"", name));
  return object->GetComponent<T>();
}

}  // namespace

void HUD::OnFirstFrame() {
  engine::Runtime& runtime = GetRuntime();
  engine::SceneObject* player = runtime.FindWithTag("Player");
  if (!player) throw engine::MissingReferenceError("the HUD needs the character (tag \"Player\")");
  playerController = player->GetComponent<PlayerController>();
  healthSlider = NamedWidget<engine::ui::Slider>(runtime, "HealthSlider");
  levelNumber = NamedWidget<engine::ui::Text>(runtime, "LevelNumber");
  coinCountText = NamedWidget<engine::ui::Text>(runtime, "CoinCountTxt");
  const GameManager& manager = *GameManager::instance;
  const auto& levels = manager.levelsData->levels;
  // The index below is unchecked, so both ends are tested here: with 5 levels, 0 to 4 pass, while
  // -1 and 5 throw.
  if (manager.levelID < 0 || static_cast<std::size_t>(manager.levelID) >= levels.size())
    throw std::out_of_range(fmt::format("GameManager.levelID {} is not a level of the catalogue ({} levels)",
                                        manager.levelID, levels.size()));
  levelNumber->text = "Level " + levels[static_cast<std::size_t>(manager.levelID)].levelNumber;
  Invoke("TestUI", 0.1f);
  StartRoutine("UiUpdate");
}

void HUD::TestUI() { healthSlider->SetMaxValue(playerController->maxHealth); }

engine::Routine HUD::UiUpdate() {
  // The loop has no exit of its own, and the wait in it is what hands control back to the engine.
  while (true) {
    UpdateSlider();
    GetLog().Info("Slider routine running");
    co_await engine::WaitSeconds{0.01f};
  }
}

void HUD::UpdateSlider() {
  healthSlider->SetValue(playerController->health);
  coinCountText->text = std::to_string(GameManager::instance->coinCount);
}

}  // namespace game
