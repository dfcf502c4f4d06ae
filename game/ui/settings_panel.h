#pragma once
// SettingsPanel: the settings screen of the menu and the pause screen. Its buttons step the music and
// effects volumes by a tenth and cycle the on-screen controls mode through GameSettings::instance; its
// labels show the values in use ("60 %", "AUTOMATIC"), refreshed as it opens and after each change.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace game {

class SettingsPanel : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> musicVolumeText;
  engine::Ref<engine::ui::Text> effectsVolumeText;
  engine::Ref<engine::ui::Text> onScreenControlsText;

  /// Button targets: a volume plus `step` (-0.1 or 0.1, say); the next on-screen controls mode.
  void ChangeMusicVolume(float step);
  void ChangeEffectsVolume(float step);
  void NextOnScreenControls();
  /// Writes the values in use into the labels (unassigned labels are left alone).
  void UpdateUI();

 protected:
  void OnEnabled() override { UpdateUI(); }
};

}  // namespace game
