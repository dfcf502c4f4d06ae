#pragma once
// LevelCompleteScreen: shown when a level is won; unlocks the next level and marks this one complete.

#include <memory>

#include "engine/core/component.h"
#include "game/state/level_data.h"

namespace engine {
class AudioSource;
}

namespace game {

class LevelCompleteScreen : public engine::Component {
 public:
  /// The same catalogue object as the game manager's.
  std::shared_ptr<LevelData> levelData;
  engine::Ref<engine::AudioSource> starHitSource;
  engine::Ref<engine::SceneObject> controller;

  /// Plays starHitSource once (a target for the screen's animations).
  void StarHit();
  /// Marks the current level complete.
  void CompleteThisLevel();
  /// Unlocks the level after the current one and marks the current one complete; nothing on the last.
  void UnlockNextLevel();

 protected:
  void OnEnabled() override;
};

}  // namespace game
