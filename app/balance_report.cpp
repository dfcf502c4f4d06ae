/*
 * Renders the balance table as JSON and as Markdown and writes both into one folder. BalanceJson
 * keeps the order of the table's cells, while BalanceMarkdown goes skill by skill and looks up
 * each level with At; both close with the failed runs. Each text is complete in memory before
 * WriteTextFile puts it on disk, and an error travels back as a message, where an empty string
 * means success.
 */
#include "app/balance_report.h"

#include <fmt/format.h>

#include <cmath>
#include <fstream>

namespace app {
namespace {

/// `value` to `places` decimals.
double Rounded(double value, int places) {
  // With 4 places, 0.66667 becomes 6666.7, rounds to 6667 and comes back as 0.6667. Halves round
  // away from zero.
  const double scale = std::pow(10.0, places);
  return std::round(value * scale) / scale;
}

nlohmann::ordered_json SpreadJson(const std::optional<Spread>& spread) {
  // A missing spread becomes JSON null, so the secondsToWin key is present in each result and a
  // reader must expect null there.
  if (!spread) return nullptr;
  return {{"median", Rounded(spread->median, 2)},
          {"p10", Rounded(spread->p10, 2)},
          {"p90", Rounded(spread->p90, 2)},
          {"min", Rounded(spread->min, 2)},
          {"max", Rounded(spread->max, 2)}};
}

// Takes a share from 0 to 1: 0.6667 prints as 67%, while the JSON keeps the four decimals.
std::string Percent(double share) { return fmt::format("{:.0f}%", share * 100.0); }

}  // namespace

nlohmann::ordered_json BalanceJson(const BalanceTable& table) {
  // The ordered kind writes keys in the order they are added here; the plain json type would sort
  // them by name.
  nlohmann::ordered_json json;
  json["levels"] = table.levels;
  json["skills"] = table.skills;
  nlohmann::ordered_json cells = nlohmann::ordered_json::array();
  for (const BalanceCell& cell : table.cells)
    cells.push_back({{"level", cell.level},
                     {"skill", cell.skill},
                     {"runs", cell.runs},
                     {"finished", cell.finished},
                     {"failed", cell.failures},
                     {"wins", cell.wins},
                     {"winRate", Rounded(cell.winRate, 4)},
                     {"secondsToWin", SpreadJson(cell.secondsToWin)},
                     {"healthLeft", Rounded(cell.healthLeft, 4)},
                     {"damageTaken", Rounded(cell.damageTaken, 2)},
                     {"strikesReceived", Rounded(cell.strikesReceived, 2)},
                     {"coinsEarned", Rounded(cell.coins, 2)},
                     {"gemsEarned", Rounded(cell.gems, 2)}});
  json["results"] = std::move(cells);
  // Started as an array so that a table without failures gives [] and not null, which is what an
  // untouched json value would give.
  nlohmann::ordered_json failures = nlohmann::ordered_json::array();
  for (const BalanceRun& run : table.failures)
    failures.push_back({{"level", run.level},
                        {"skill", run.skill},
                        {"seed", run.seed},
                        {"outcome", OutcomeName(run.outcome)},
                        {"fault", run.fault}});
  json["failures"] = std::move(failures);
  return json;
}

std::string BalanceMarkdown(const BalanceTable& table) {
  std::string md = "# Balance report\n\n";
  md += fmt::format(
      "The bot played each level at each skill (1 is its best). Win rate is over the runs that finished; "
      "health left (share of the maximum, 0 on a loss), damage taken, strikes received, coins and gems "
      "earned are means over those runs; the time to win is the median with the 10th to 90th percentile "
      "of the won runs, in game seconds.\n\n");
  for (std::size_t s = 0; s < table.skills.size(); ++s) {
    md += fmt::format("## Skill {}\n\n", table.skills[s]);
    md +=
        "| Level | Runs | Wins | Win rate | Time to win (s) | Health left | Damage taken | Strikes received | "
        "Coins | Gems | Failed |\n";
    md += "|---:|---:|---:|---:|---|---:|---:|---:|---:|---:|---:|\n";
    // Levels count from 1 and skill indices from 0. At must have a cell for each pair, as the
    // result is used without a test.
    for (int level = 1; level <= table.levels; ++level) {
      const BalanceCell& cell = table.At(level, static_cast<int>(s));
      // Reads like 41.2 (35.0–60.3), the median and then the percentiles, or a lone dash when the
      // cell has no time to win.
      const std::string time = cell.secondsToWin ? fmt::format("{:.1f} ({:.1f}–{:.1f})", cell.secondsToWin->median,
                                                               cell.secondsToWin->p10, cell.secondsToWin->p90)
                                                 : "–";
      md += fmt::format("| {} | {} | {} | {} | {} | {} | {:.1f} | {:.1f} | {:.0f} | {:.1f} | {} |\n", cell.level,
                        cell.runs, cell.wins, Percent(cell.winRate), time, Percent(cell.healthLeft), cell.damageTaken,
                        cell.strikesReceived, cell.coins, cell.gems, cell.failures);
    }
    md += "\n";
  }
  md += "## Failed runs\n\n";
  // Says so in words when nothing failed, in place of a table with a heading and no rows.
  if (table.failures.empty()) {
    md += "None: every run finished its level.\n";
  } else {
    md += "| Level | Skill | Seed | What happened |\n|---:|---:|---:|---|\n";
    for (const BalanceRun& run : table.failures)
      md += fmt::format("| {} | {} | {} | {}: {} |\n", run.level, run.skill, run.seed, OutcomeName(run.outcome),
                        run.fault);
  }
  return md;
}

std::string WriteTextFile(const std::filesystem::path& file, const std::string& text) {
  // Binary mode keeps line ends as they are in `text`, so the bytes do not depend on the platform;
  // truncating drops a longer earlier report.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing flushes what is still buffered, so the test below also catches a write that fails only
  // then, such as on a full disk. A file that never opened fails the same test.
  out.close();
  return out ? std::string() : "cannot write " + file.string();
}

std::string WriteBalanceReport(const BalanceTable& table, const std::filesystem::path& dir) {
  // The JSON goes first: if it fails, the Markdown is not tried, and if the Markdown fails, the
  // JSON stays in the folder.
  if (std::string error = WriteTextFile(dir / "balance.json", BalanceJson(table).dump(2) + "\n"); !error.empty())
    return error;
  return WriteTextFile(dir / "balance.md", BalanceMarkdown(table));
}

}  // namespace app
