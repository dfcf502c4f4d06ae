#pragma once
// `arena balance`: the bot plays every chosen level `runs` times at each skill, and the report of how
// it went is written (app/balance_report.h, app/balance_chart.h).
//
// Each run is a child process: this program again (/proc/self/exe), headless, with the bot asked to
// win one level and to print its figures, on a data folder of its own whose save (written with the
// game's save codec) has the levels before it complete, so the bot starts at the level. A child that
// crashes takes only its run with it; one that outlives the wall-clock limit is killed with its
// process group. Either is counted and named, with its level, skill and seed, as is a run that ends
// without finishing its level. The children share one navigation cache (it is keyed by each level's
// geometry). `jobs` of them run at once, each on its own seed:
//   seed = 1'000'000 * level + 10'000 * skill index + run index + 1,
// so the same command gives the same figures. A terminal sees one progress line; anything else an
// occasional plain line.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "app/balance_stats.h"

namespace app {

struct BalanceOptions {
  std::optional<int> levels;  ///< levels 1 to N; none: every level of the catalogue
  int runs = 20;              ///< per level and skill
  std::vector<double> skills{0.3, 0.6, 1.0};
  std::filesystem::path out = "balance";
  std::optional<int> jobs;  ///< none: the machine's cores
  std::filesystem::path contentDir;
  double runSeconds = 120.0;  ///< wall-clock limit of one run
  /// For the test of a hung run: the run of this number (in the order planned) hangs.
  std::optional<int> debugHangRun;
};

/// The seed of one run.
std::uint64_t BalanceSeed(int level, int skillIndex, int run);

/// Plays the runs and writes the report. 0 when the report was written (failed runs included), 1
/// when it could not be (after one line on stderr).
int RunBalance(const BalanceOptions& options);

}  // namespace app
