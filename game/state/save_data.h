#pragma once
// The player's progress as the game keeps it between runs, one record per save file.

#include <cstdint>
#include <optional>
#include <vector>

namespace game {

/// The record stored in the save file; a new one holds false, 0 and absent arrays.
/// The members are in the order the file stores them.
struct SaveData {
  bool policyAccepted = false;
  std::optional<std::vector<bool>> saveStateBool;  ///< level unlock flags, in catalogue order
  std::optional<std::vector<bool>> completeBool;   ///< level complete flags, in catalogue order
  std::int32_t gemsCount = 0;
  std::int32_t coinCount = 0;
  std::int32_t selectedPlayer = 0;             ///< index into the character catalogue
  std::optional<std::vector<bool>> purchased;  ///< character purchased flags, catalogue order
  bool firstTime = false;
  bool tutorialComplete = false;
  std::optional<std::vector<bool>> actUnlockBool;  ///< act unlock flags; the game leaves it absent
  bool removeAds = false;

  bool operator==(const SaveData&) const = default;
};

}  // namespace game
