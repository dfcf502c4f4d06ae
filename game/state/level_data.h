#pragma once
// The level catalogue: what can be played, in play order, with the player's progress flags.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/asset.h"
#include "engine/core/object_template.h"

namespace game {

/// One level; exists only inside LevelData::levels. Its `id` equals its position in the list.
struct Level {
  std::string label;        ///< the level's name, the key of GetLevelByName
  int id = 0;               ///< zero-based position in the list; the shown level number minus one
  std::string levelNumber;  ///< the number as shown ("LEVEL" + it on buttons, "Level " + it on the HUD)
  std::shared_ptr<const engine::ObjectTemplate> levelGroupObj;  ///< the level's objects, copied at level start
  std::string sceneToLoad;                                      ///< the scene that plays this level
  bool unlock = false;                                          ///< may be started
  bool complete = false;                                        ///< has been won
  std::string messageOnStart;                                   ///< mission text shown before play
};

/// The shared, mutable level catalogue data asset.
class LevelData : public engine::content::Asset {
 public:
  std::string levelCompleteSprite;  ///< picture on the button of a completed level
  std::string levelLockImg;         ///< picture on the button of a locked level
  std::vector<Level> levels;

  /// The first level whose label equals `levelName` exactly, or nullptr.
  Level* GetLevelByName(std::string_view levelName);
  /// The first level whose id + 1 equals `levelNumber`, or nullptr.
  Level* GetLevelByNumber(int levelNumber);
};

}  // namespace game
