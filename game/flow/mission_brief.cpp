/*
 * Copies the chosen level's start message from the game manager's catalogue into the text element
 * on the first frame. An unassigned catalogue or a levelID outside it throws before the text is
 * touched.
 */
#include "game/flow/mission_brief.h"

#include <fmt/format.h>

#include "game/state/game_manager.h"

namespace game {

void MissionBrief::OnFirstFrame() {
  const GameManager& manager = *GameManager::instance;
  if (!manager.levelsData) throw engine::MissingReferenceError("GameManager.levelsData is not assigned");
  const auto& levels = manager.levelsData->levels;
  if (manager.levelID < 0 || static_cast<std::size_t>(manager.levelID) >= levels.size())
    throw std::out_of_range(fmt::format("GameManager.levelID {} is not a level of the catalogue ({} levels)",
                                        manager.levelID, levels.size()));
  missionBrief->text = levels[static_cast<std::size_t>(manager.levelID)].messageOnStart;
}

}  // namespace game
