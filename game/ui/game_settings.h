#pragma once
// GameSettings: the player's settings, kept in the preference store and applied to the run as soon as
// they change: the music's and the effects' volumes (the runtime's AudioGroupVolumes) and when the
// on-screen controls show (the input's OnScreenControlsMode). It lives on a persistent object of the
// start-up scene, reads the store when created, so every scene of the run plays with the stored values,
// and the settings panels of the menu and the pause screen change it through its instance.
//
// Stored as "MusicVolume" and "EffectsVolume" (floats, 0..1) and "OnScreenControls" ("Automatic",
// "Always" or "Never"). A missing value reads as the default, the authored value (full volume and
// automatic unless the content says otherwise); a damaged one (of another kind, an unknown name) does
// too, with a warning; stored volumes are clamped to 0..1.

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/input/input.h"

namespace game {

class GameSettings : public engine::Component {
 public:
  static thread_local engine::Ref<GameSettings> instance;

  /// The values in use, 0..1 and the mode; as authored, the defaults for what the store lacks.
  float musicVolume = 1.0f;
  float effectsVolume = 1.0f;
  engine::input::OnScreenControlsMode onScreenControls = engine::input::OnScreenControlsMode::Automatic;

  /// Adds `step` (a button's -0.1 or 0.1) to a volume, rounded to whole percent and clamped to 0..1,
  /// stores and applies it.
  void ChangeMusicVolume(float step);
  void ChangeEffectsVolume(float step);
  /// Automatic, then Always, then Never, then Automatic again; stored and applied.
  void NextOnScreenControls();
  /// Reads the store again (defaults for what it lacks, as after a progress wipe) and applies it.
  void Reload();

  /// "Automatic", "Always", "Never": the stored and shown name of `mode`.
  static std::string_view ModeName(engine::input::OnScreenControlsMode mode);

 protected:
  void OnCreated() override;

 private:
  void Apply();
  float StoredVolume(std::string_view key, float fallback);

  float defaultMusicVolume_ = 1.0f;
  float defaultEffectsVolume_ = 1.0f;
  engine::input::OnScreenControlsMode defaultOnScreenControls_ = engine::input::OnScreenControlsMode::Automatic;
};

}  // namespace game
