/*
 * Boils a flat list of runs down to one summary cell per level and skill, plus a list of the runs
 * that failed. Aggregate makes the cells level by level and hands each cell's winning times to
 * SpreadOf, which takes its median and outer percentiles from Percentile. At depends on that same
 * cell order to find a cell by arithmetic.
 */
#include "app/balance_stats.h"

#include <algorithm>
#include <cmath>

namespace app {

const char* OutcomeName(BalanceOutcome outcome) {
  switch (outcome) {
    case BalanceOutcome::Won: return "won";
    case BalanceOutcome::Lost: return "lost";
    case BalanceOutcome::Crashed: return "crashed";
    case BalanceOutcome::Hung: return "hung";
    case BalanceOutcome::Unfinished: return "unfinished";
  }
  return "unfinished";
}

std::optional<double> Percentile(std::vector<double> values, double p) {
  if (values.empty()) return std::nullopt;
  std::sort(values.begin(), values.end());
  const double rank = std::clamp(p, 0.0, 1.0) * static_cast<double>(values.size() - 1);
  const auto below = static_cast<std::size_t>(std::floor(rank));
  const std::size_t above = std::min(below + 1, values.size() - 1);
  const double share = rank - static_cast<double>(below);
  return values[below] + (values[above] - values[below]) * share;
}

std::optional<Spread> SpreadOf(const std::vector<double>& values) {
  if (values.empty()) return std::nullopt;
  Spread spread;
  spread.median = *Percentile(values, 0.5);
  spread.p10 = *Percentile(values, 0.1);
  spread.p90 = *Percentile(values, 0.9);
  spread.min = *std::min_element(values.begin(), values.end());
  spread.max = *std::max_element(values.begin(), values.end());
  return spread;
}

const BalanceCell& BalanceTable::At(int level, int skillIndex) const {
  // With three skills, level 2 and skill index 1 give cell 4; vector::at throws when the position
  // is past the end.
  return cells.at(static_cast<std::size_t>((level - 1) * static_cast<int>(skills.size()) + skillIndex));
}

BalanceTable Aggregate(const std::vector<BalanceRun>& runs, int levels, const std::vector<double>& skills) {
  BalanceTable table;
  table.levels = levels;
  table.skills = skills;
  for (int level = 1; level <= levels; ++level)
    for (std::size_t s = 0; s < skills.size(); ++s) {
      BalanceCell cell;
      cell.level = level;
      cell.skillIndex = static_cast<int>(s);
      cell.skill = skills[s];
      std::vector<double> winSeconds;
      for (const BalanceRun& run : runs) {
        if (run.level != level || run.skillIndex != cell.skillIndex) continue;
        ++cell.runs;
        if (!run.Finished()) {
          ++cell.failures;
          continue;
        }
        ++cell.finished;
        if (run.outcome == BalanceOutcome::Won) {
          ++cell.wins;
          winSeconds.push_back(run.seconds);
        }
        cell.healthLeft += run.healthLeft;
        cell.damageTaken += run.damageTaken;
        cell.strikesReceived += run.strikesReceived;
        cell.coins += run.coins;
        cell.gems += run.gems;
      }
      if (cell.finished > 0) {
        // A double, so that 7 wins in 20 give 0.35 and not an integer 0. With no finished run the
        // means and the win rate stay 0.
        const double n = cell.finished;
        cell.winRate = cell.wins / n;
        cell.healthLeft /= n;
        cell.damageTaken /= n;
        cell.strikesReceived /= n;
        cell.coins /= n;
        cell.gems /= n;
      }
      cell.secondsToWin = SpreadOf(winSeconds);
      table.cells.push_back(cell);
    }
  // A pass of its own keeps the failures in the order of `runs` instead of grouped by cell.
  for (const BalanceRun& run : runs)
    if (!run.Finished()) table.failures.push_back(run);
  return table;
}

}  // namespace app
