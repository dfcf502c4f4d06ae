#pragma once
// LevelSpawner: builds the chosen level from the catalogue's template, for gameplay scenes that do not
// hold their levels as groups.

#include <memory>

#include "engine/core/component.h"
#include "game/state/level_data.h"

namespace game {

class LevelSpawner : public engine::Component {
 public:
  bool startWorking = false;
  /// The same catalogue object as the game manager's.
  std::shared_ptr<LevelData> levelsData;

 protected:
  void OnFirstFrame() override;
};

}  // namespace game
