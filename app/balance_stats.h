#pragma once
// The balance report's figures: every run the report played (BalanceRun), and per level and skill the
// summary a designer reads (BalanceCell): how many runs, how many won, the time a win took (median and
// the 10th to 90th percentile), and the means of health left, damage taken, strikes received, coins
// and gems earned. A run that crashed, hung or did not finish its level counts among the runs but not
// among the finished ones; it is listed among the failures with its level, skill and seed.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

enum class BalanceOutcome { Won, Lost, Crashed, Hung, Unfinished };

/// "won", "lost", "crashed", "hung" or "unfinished".
const char* OutcomeName(BalanceOutcome outcome);

struct BalanceRun {
  int level = 1;  ///< as shown, 1 for the first
  int skillIndex = 0;
  double skill = 1.0;
  std::uint64_t seed = 0;
  BalanceOutcome outcome = BalanceOutcome::Unfinished;
  std::string fault;         ///< what went wrong, for the three failures
  double seconds = 0.0;      ///< game time the level lasted
  double healthLeft = 0.0;   ///< share of the maximum health at the end, 0 to 1
  double damageTaken = 0.0;  ///< health points
  int strikesReceived = 0;   ///< hits on the character
  int coins = 0;             ///< earned in the run
  int gems = 0;

  bool Finished() const { return outcome == BalanceOutcome::Won || outcome == BalanceOutcome::Lost; }
};

/// The median and the spread of a set of figures.
struct Spread {
  double median = 0.0;
  double p10 = 0.0;
  double p90 = 0.0;
  double min = 0.0;
  double max = 0.0;
};

/// The percentile `p` (0 to 1) of `values`, interpolated between the two nearest ranks; none when empty.
std::optional<double> Percentile(std::vector<double> values, double p);
/// Median, 10th and 90th percentiles, minimum and maximum; none when empty.
std::optional<Spread> SpreadOf(const std::vector<double>& values);

struct BalanceCell {
  int level = 1;
  int skillIndex = 0;
  double skill = 1.0;
  int runs = 0;      ///< every run played, failures included
  int finished = 0;  ///< won or lost
  int wins = 0;
  double winRate = 0.0;                ///< wins among the finished runs, 0 to 1
  std::optional<Spread> secondsToWin;  ///< over the won runs
  // Means over the finished runs (health left 0 on a loss).
  double healthLeft = 0.0;  ///< share of the maximum, 0 to 1
  double damageTaken = 0.0;
  double strikesReceived = 0.0;
  double coins = 0.0;
  double gems = 0.0;
  int failures = 0;
};

struct BalanceTable {
  int levels = 0;  ///< levels 1 to `levels`
  std::vector<double> skills;
  std::vector<BalanceCell> cells;    ///< level by level, skill by skill within a level
  std::vector<BalanceRun> failures;  ///< in the order the runs were planned

  const BalanceCell& At(int level, int skillIndex) const;
};

/// The table of `runs` for levels 1 to `levels` and the given skills.
BalanceTable Aggregate(const std::vector<BalanceRun>& runs, int levels, const std::vector<double>& skills);

}  // namespace app
