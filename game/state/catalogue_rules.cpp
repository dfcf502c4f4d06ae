/*
 * Both checks collect problems instead of stopping at the first, so one call can report several;
 * an empty result means the catalogue passed. An empty level list passes, while an empty character
 * list is itself a problem.
 */
#include "game/state/catalogue_rules.h"

#include <fmt/format.h>

namespace game {
namespace {

template <class Entry>
void CheckIds(const std::vector<Entry>& entries, const char* what, std::vector<CatalogueProblem>& problems) {
  // The sign is tested before the cast, which would turn -1 into a huge index. Ids 0, 2, 2 give
  // one problem, at position 1.
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].id < 0 || static_cast<std::size_t>(entries[i].id) != i)
      problems.push_back(
          {i, "id", fmt::format("the {} at position {} has id {}; ids must equal positions", what, i, entries[i].id)});
}

}  // namespace

std::vector<CatalogueProblem> CheckLevelCatalogue(const LevelData& data) {
  std::vector<CatalogueProblem> problems;
  CheckIds(data.levels, "level", problems);
  if (!data.levels.empty() && !data.levels[0].unlock)
    problems.push_back({0, "unlock", "the first level must be unlocked: nothing else ever unlocks it"});
  return problems;
}

std::vector<CatalogueProblem> CheckPlayerCatalogue(const PlayerData& data) {
  std::vector<CatalogueProblem> problems;
  if (data.players.empty())
    problems.push_back({0, "", "the catalogue has no character: the game spawns the selected one in every level"});
  CheckIds(data.players, "character", problems);
  if (!data.players.empty() && !data.players[0].purchased)
    problems.push_back({0, "purchased", "the first character must be owned: a progress wipe keeps its flag"});
  return problems;
}

}  // namespace game
