/*
 * Instantiates the template of the level selected in the game manager, once, on the first frame.
 * It does nothing unless startWorking is set; once it is, a missing catalogue, an id outside it or
 * a missing template throws instead of leaving the scene without a level.
 */
#include "game/flow/level_spawner.h"

#include <fmt/format.h>

#include "engine/core/runtime.h"
#include "game/state/game_manager.h"

namespace game {

void LevelSpawner::OnFirstFrame() {
  if (!startWorking) return;
  if (!levelsData) throw engine::MissingReferenceError("LevelSpawner.levelsData is not assigned");
  const int levelID = GameManager::instance->levelID;
  // With 10 levels, ids 0 to 9 pass. The sign is tested first so that the cast to an unsigned type
  // sees no negative value.
  if (levelID < 0 || static_cast<std::size_t>(levelID) >= levelsData->levels.size())
    throw std::out_of_range(fmt::format("GameManager.levelID {} is not a level of the catalogue ({} levels)", levelID,
                                        levelsData->levels.size()));
  const auto& levelObjects = levelsData->levels[static_cast<std::size_t>(levelID)].levelGroupObj;
  if (!levelObjects) throw engine::MissingReferenceError("the level's levelGroupObj is not assigned");
  GetRuntime().Instantiate(*levelObjects);
}

}  // namespace game
