/*
 * Both lookups return a pointer into `levels`, so it lasts only until that vector reallocates or
 * is replaced.
 */
#include "game/state/level_data.h"

namespace game {

Level* LevelData::GetLevelByName(std::string_view levelName) {
  for (Level& level : levels)
    if (level.label == levelName) return &level;
  return nullptr;
}

Level* LevelData::GetLevelByNumber(int levelNumber) {
  // Widening before the + 1 keeps the largest int id from overflowing; number 3 finds id 2.
  for (Level& level : levels)
    if (static_cast<long long>(level.id) + 1 == levelNumber) return &level;
  return nullptr;
}

}  // namespace game
