/*
 * Passes the settings buttons on to the shared GameSettings and then rewrites the labels from it,
 * so they show the values it holds after the change and not the step requested.
 */
#include "game/ui/settings_panel.h"

#include <cctype>
#include <cmath>
#include <string>

#include "game/ui/game_settings.h"

namespace game {
namespace {

/// The settings in use; a run without the start-up scene's settings has none to change.
GameSettings& Settings() {
  if (!GameSettings::instance)
    throw engine::MissingReferenceError("SettingsPanel: no GameSettings in this run (it lives in the start-up scene)");
  return *GameSettings::instance;
}

// Rounded, not cut off, so a float just under a whole percent still shows it: 0.6 gives "60 %".
std::string Percent(float volume) { return std::to_string(std::lround(volume * 100.0f)) + " %"; }

}  // namespace

void SettingsPanel::ChangeMusicVolume(float step) {
  Settings().ChangeMusicVolume(step);
  UpdateUI();
}

void SettingsPanel::ChangeEffectsVolume(float step) {
  Settings().ChangeEffectsVolume(step);
  UpdateUI();
}

void SettingsPanel::NextOnScreenControls() {
  Settings().NextOnScreenControls();
  UpdateUI();
}

void SettingsPanel::UpdateUI() {
  // Returns quietly where Settings throws, because OnEnabled calls this even when no settings
  // exist.
  if (!GameSettings::instance) return;
  const GameSettings& settings = *GameSettings::instance;
  if (musicVolumeText) musicVolumeText->text = Percent(settings.musicVolume);
  if (effectsVolumeText) effectsVolumeText->text = Percent(settings.effectsVolume);
  if (onScreenControlsText) {
    std::string mode(GameSettings::ModeName(settings.onScreenControls));
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    for (char& c : mode) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    onScreenControlsText->text = mode;
  }
}

}  // namespace game
