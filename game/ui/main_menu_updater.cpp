#include "game/ui/main_menu_updater.h"

#include <fmt/format.h>

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "game/ads/ads_controller.h"
#include "game/state/game_manager.h"
#include "game/state/save_load.h"
#include "game/ui/game_settings.h"

namespace game {

void MainMenuUpdater::OnFirstFrame() {
  policyWindow->SetActive(!GameManager::instance->policyAccepted);
  UpdateUI();
  AdsController::Instance->ShowBannerAd_Admob(0);
  GetRuntime().SetTimeScale(1.0f);
}

void MainMenuUpdater::OnTick() {
  UpdateUI();
  if (KeyHeld(engine::input::Key::L)) ResetLevels();
  // A developer shortcut: wipes and rewrites the save on every frame the key stays down. The wipe
  // empties the preference store, so the settings go back to their defaults.
  if (KeyHeld(engine::input::Key::R)) {
    SaveLoad::instance->Delete();
    if (GameSettings::instance) GameSettings::instance->Reload();
  }
}

void MainMenuUpdater::UpdateUI() {
  const GameManager& manager = *GameManager::instance;
  for (const engine::Ref<engine::ui::Text>& label : coinTexts) label->text = std::to_string(manager.coinCount);
  for (const engine::Ref<engine::ui::Text>& label : gemTexts) label->text = std::to_string(manager.gemCount);
  versionText->text = "Version " + GetRuntime().GetPlatform().VersionText();
}

void MainMenuUpdater::OpenURL(std::string URL) {
  if (!GetRuntime().GetPlatform().OpenUrl(URL)) GetLog().Error(fmt::format("OpenURL could not open \"{}\"", URL));
}

bool MainMenuUpdater::KeyHeld(engine::input::Key key) const {
  const engine::input::Input* input = GetRuntime().Module<engine::input::Input>();
  return input && input->GetKey(key);
}

void MainMenuUpdater::ResetLevels() {
  const GameManager& manager = *GameManager::instance;
  if (!manager.levelsData) throw engine::MissingReferenceError("GameManager.levelsData is not assigned");
  std::vector<Level>& levels = manager.levelsData->levels;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    levels[i].complete = false;
    // The first level stays playable: nothing but a save file ever unlocks it again.
    if (i == 0) continue;
    levels[i].unlock = false;
    GetLog().Info("Levels Reset");
  }
}

}  // namespace game
