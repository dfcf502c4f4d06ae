#pragma once
// LevelManager: sets up the chosen level in a gameplay scene, counts its enemies, and runs the two ends
// of a level run: game over when the character dies, level complete when the last counted enemy dies.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace game {

class LevelGroup;

class LevelManager : public engine::Component {
 public:
  /// Enemies still alive, as counted one second into the level.
  int numberOfEnemies = 0;
  engine::Ref<engine::SceneObject> gameOverScreen;
  engine::Ref<engine::SceneObject> levelCompleteScreen;
  std::vector<engine::Ref<LevelGroup>> levelsGroup;

  /// An enemy died: one fewer; at 0 or below the level is complete.
  void UpdateEnemiesCount();
  /// The character died.
  void GameOver();
  /// Counts the active objects tagged "Enemy".
  void FindEnemies();
  /// Shows the groups of the chosen level, hides the others.
  void SettingUpLevelGroup();

  engine::Routine GameOverRoutine();
  engine::Routine LevelComplete();

 protected:
  void OnFirstFrame() override;
};

}  // namespace game
