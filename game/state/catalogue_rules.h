#pragma once
// The rules the game relies on in its catalogues: the entry at position i has id i, the first level
// is unlocked and the first character is owned (a progress wipe keeps those two flags as they are).

#include <cstddef>
#include <string>
#include <vector>

#include "game/state/level_data.h"
#include "game/state/player_data.h"

namespace game {

/// A broken rule: the entry at `index` of the catalogue's list, its field `field`, and what is wrong;
/// an empty `field` names the whole list.
struct CatalogueProblem {
  std::size_t index;
  std::string field;
  std::string message;
};

std::vector<CatalogueProblem> CheckLevelCatalogue(const LevelData& data);
std::vector<CatalogueProblem> CheckPlayerCatalogue(const PlayerData& data);

}  // namespace game
