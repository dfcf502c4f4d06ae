/*
 * Plays each planned combination of level, skill and repeat in a headless child process of this
 * same program and turns the outcomes into reports. RunBalance checks the content and output
 * folder, builds the plan and starts worker threads that draw indices from a shared counter.
 * PlayRun prepares a private data folder, runs the child and sorts out how it ended. Each result
 * goes into the slot of its plan index, so the order does not depend on which run ends first.
 * Aggregation waits until the workers are joined. Failed runs are listed but do not change the
 * exit status.
 */
#include "app/balance_runner.h"

#include <fmt/format.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "app/balance_chart.h"
#include "app/balance_report.h"
#include "app/child_process.h"
#include "engine/content/content_library.h"
#include "engine/content/library_context.h"
#include "engine/content/registry.h"
#include "game/game_types.h"
#include "game/state/level_data.h"
#include "game/state/library_rules.h"
#include "game/state/save_file_codec.h"

namespace app {
namespace {

namespace fs = std::filesystem;

/// The frame a run asked to hang stops at: well inside its level's fight.
constexpr int kHangFrame = 300;

// `level` counts from 1; `skillIndex` and `run` count from 0.
struct PlannedRun {
  int level;
  int skillIndex;
  int run;
};

/// The number of levels in the catalogue the game plays, from the content loaded and checked as the
/// game loads it; none (after the content's problems on stderr) when the game could not start on it.
std::optional<int> CatalogueSize(const fs::path& content) {
  engine::content::Registry registry;
  game::RegisterGameTypes(registry);
  game::RegisterGameRules(registry);
  // The catalogue's path is the start-up GameManager's, read while the library is checked.
  std::string cataloguePath;
  // The check writes to a local variable by reference, so the library must not be loaded again
  // once this function has returned.
  registry.AddLibraryCheck([&cataloguePath](engine::content::LibraryContext& library) {
    cataloguePath = game::StartupLevelCatalogue(library);
  });
  engine::content::ContentLibrary library(content, registry);
  if (const std::vector<engine::content::ContentError> errors = library.LoadAll(); !errors.empty()) {
    for (const auto& error : errors) std::fprintf(stderr, "%s\n", error.ToString().c_str());
    std::fprintf(stderr, "arena balance: the game cannot start: %zu problem(s) in the content at %s\n", errors.size(),
                 content.string().c_str());
    return std::nullopt;
  }
  // The path is filled in by the check during LoadAll, so this lookup has to come after it.
  const auto catalogue = library.GetAsset<game::LevelData>(cataloguePath);
  if (!catalogue || catalogue->levels.empty()) {
    std::fprintf(stderr, "arena balance: %s: no level catalogue to play\n", (content / cataloguePath).string().c_str());
    return std::nullopt;
  }
  return static_cast<int>(catalogue->levels.size());
}

/// A save that has the levels before `level` complete and `level` unlocked, the policy accepted.
std::string WriteStartSave(const fs::path& dataDir, int level, int levelCount) {
  game::SaveData save;
  save.policyAccepted = true;
  // The lists are optional in the save and have to be created before anything can be pushed into
  // them.
  save.saveStateBool.emplace();
  save.completeBool.emplace();
  for (int i = 1; i <= levelCount; ++i) {
    // For level 3 of 5, saveStateBool becomes true, true, true, false, false and completeBool
    // true, true, false, false, false.
    save.saveStateBool->push_back(i <= level);
    save.completeBool->push_back(i < level);
  }
  return game::WriteSaveFile(dataDir / "SaveData.dat", save);
}

/// Reads the `[autoplay] result {...}` line of the child's log into `run`; false when there is none.
bool ReadResult(const fs::path& log, BalanceRun& run) {
  std::ifstream in(log);
  constexpr std::string_view kPrefix = "[autoplay] result ";
  for (std::string line; std::getline(in, line);) {
    // Looking back from position 0 makes this a starts-with test, so a prefix further along the
    // line does not count.
    if (line.rfind(kPrefix, 0) != 0) continue;
    // With exceptions turned off, broken JSON comes back as a discarded value. The first line with
    // the prefix decides; later ones are not read.
    const nlohmann::json result = nlohmann::json::parse(line.substr(kPrefix.size()), nullptr, false);
    if (result.is_discarded() || !result.is_object()) return false;
    const std::string ended = result.value("ended", "");
    run.seconds = result.value("time", 0.0);
    const double maxHealth = result.value("maxHealth", 0.0);
    // 45 health of 60 gives 0.75. A missing or zero maximum gives 0 and avoids a division by zero.
    run.healthLeft = maxHealth > 0.0 ? std::clamp(result.value("health", 0.0) / maxHealth, 0.0, 1.0) : 0.0;
    run.damageTaken = result.value("damage", 0.0);
    run.strikesReceived = result.value("strikes", 0);
    if (ended == "won") {
      run.outcome = BalanceOutcome::Won;
    } else if (ended == "died") {
      run.outcome = BalanceOutcome::Lost;
      // A loss counts as no health left, whatever the result line says, as the report promises.
      run.healthLeft = 0.0;
    } else {
      // Any other ending, a missing one included, is unfinished. The function still returns true,
      // because the line was read and the caller would otherwise replace this fault with its own.
      run.outcome = BalanceOutcome::Unfinished;
      run.fault = fmt::format("the level did not end ({} s of game time)", run.seconds);
    }
    return true;
  }
  return false;
}

/// Plays one run in `dir` (made here) and reads what it gave.
BalanceRun PlayRun(const BalanceOptions& options, const fs::path& self, const fs::path& cache, const fs::path& dir,
                   const PlannedRun& planned, int index, int levelCount) {
  BalanceRun run;
  run.level = planned.level;
  run.skillIndex = planned.skillIndex;
  run.skill = options.skills[static_cast<std::size_t>(planned.skillIndex)];
  run.seed = BalanceSeed(planned.level, planned.skillIndex, planned.run);
  // The starting outcome: the failures below that set just a fault, such as a signal or a strange
  // exit status, keep it.
  run.outcome = BalanceOutcome::Crashed;

  const fs::path data = dir / "data";
  std::error_code ec;
  fs::create_directories(data, ec);
  // All runs share one cache through this link, while the save and the rest of the data folder
  // belong to this run. The link is tried only if the folder was made, so the first error is not
  // overwritten.
  if (!ec) fs::create_directory_symlink(cache, data / "cache", ec);
  std::string error = ec ? ec.message() : WriteStartSave(data, planned.level, levelCount);
  if (!error.empty()) {
    run.fault = "its data folder could not be made: " + error;
    return run;
  }
  // No argument names the level: the child learns it from the save, where it is the last one
  // unlocked and the first not complete.
  std::vector<std::string> argv = {self.string(),
                                   "--headless",
                                   "--autoplay",
                                   "--levels",
                                   "1",
                                   "--seed",
                                   std::to_string(run.seed),
                                   "--bot-skill",
                                   fmt::format("{}", run.skill),
                                   "--autoplay-results",
                                   "--data-dir",
                                   data.string(),
                                   "--content",
                                   options.contentDir.string()};
  // `index` is the run's place in the whole plan, counted from 0, not its repeat number.
  if (options.debugHangRun == index) {
    argv.push_back("--debug-hang-frame");
    argv.push_back(std::to_string(kHangFrame));
  }
  // Fractions of a second survive down to the millisecond: 2.5 becomes 2500.
  const auto limit = std::chrono::milliseconds(static_cast<std::int64_t>(options.runSeconds * 1000.0));
  const ChildOutcome child = RunChildProcess(argv, dir / "out.txt", dir / "err.txt", limit);
  if (!child.started) {
    run.fault = "the run could not be started";
  } else if (child.timedOut) {
    run.outcome = BalanceOutcome::Hung;
    run.fault = fmt::format("still running after {} s; killed", options.runSeconds);
  } else if (child.signal != 0) {
    run.fault = fmt::format("ended by signal {}", child.signal);
  } else if (child.exitCode != 0 && child.exitCode != 1) {
    // Statuses 0 and 1 both go on to the log, where the result line decides; any other status
    // counts as a crash.
    run.fault = fmt::format("exit status {}", child.exitCode);
  } else if (!ReadResult(dir / "out.txt", run)) {
    run.outcome = BalanceOutcome::Unfinished;
    run.fault = fmt::format("the bot never reached the end of the level (exit status {})", child.exitCode);
  } else if (run.Finished()) {
    // Coins and gems come from the save the child leaves behind. If it cannot be read, a won or
    // lost run is turned into an unfinished one, so it does not enter the means with zero
    // earnings.
    const game::SaveDecodeResult save = game::ReadSaveFile(data / "SaveData.dat");
    if (save.data) {
      run.coins = save.data->coinCount;
      run.gems = save.data->gemsCount;
    } else {
      run.outcome = BalanceOutcome::Unfinished;
      run.fault = "no save after the run: " + save.error;
    }
  }
  return run;
}

/// The progress line or lines, from any worker.
class Progress {
 public:
  // A terminal gets one bar that is redrawn in place; a file or pipe gets a few whole lines.
  explicit Progress(int total) : total_(total), terminal_(::isatty(STDERR_FILENO) == 1) {}

  void Done(bool failed) {
    // Covers the printing as well as the counters, so that workers finishing together do not mix
    // their output.
    std::lock_guard<std::mutex> lock(mutex_);
    ++done_;
    if (failed) ++failed_;
    if (terminal_) {
      constexpr int kWidth = 30;
      // Integer division rounds down: 45 of 200 runs fill 6 of the 30 places, and the bar is full
      // only at the last run.
      const int filled = done_ * kWidth / total_;
      std::fprintf(stderr, "\rbalance [%s%s] %d/%d runs, %d failed", std::string(filled, '#').c_str(),
                   std::string(kWidth - filled, '-').c_str(), done_, total_, failed_);
      if (done_ == total_) std::fprintf(stderr, "\n");
    } else if (done_ == total_ || done_ * 10 / total_ != (done_ - 1) * 10 / total_) {
      // Printed when another tenth of the total is passed: with 200 runs at 20, 40 and so on, with
      // ten or fewer after each run.
      std::fprintf(stderr, "balance: %d/%d runs, %d failed\n", done_, total_, failed_);
    }
    std::fflush(stderr);
  }

 private:
  std::mutex mutex_;
  int total_;
  bool terminal_;
  int done_ = 0;
  int failed_ = 0;
};

/// A fresh folder for the runs under the temporary folder; empty (after one line on stderr) when none.
fs::path MakeWorkFolder() {
  // mkdtemp writes the real name over the six X's, so it needs a string it may change, and that
  // string is then the folder's path.
  std::string pattern = (fs::temp_directory_path() / "arena-balance-XXXXXX").string();
  if (::mkdtemp(pattern.data()) != nullptr) return pattern;
  std::fprintf(stderr, "arena balance: cannot make a work folder in %s\n", fs::temp_directory_path().c_str());
  return {};
}

}  // namespace

std::uint64_t BalanceSeed(int level, int skillIndex, int run) {
  // Level 2, skill index 1, run 0 gives 2010001. Seeds stay distinct while there are at most 10000
  // runs per cell and 100 skills; beyond that, neighbouring cells would share some. The same plan
  // gives the same seeds each time.
  return 1'000'000ull * static_cast<std::uint64_t>(level) + 10'000ull * static_cast<std::uint64_t>(skillIndex) +
         static_cast<std::uint64_t>(run) + 1;
}

int RunBalance(const BalanceOptions& options) {
  const auto started = std::chrono::steady_clock::now();
  const std::optional<int> catalogue = CatalogueSize(options.contentDir);
  if (!catalogue) return 1;
  const int levels = std::min(options.levels.value_or(*catalogue), *catalogue);
  if (options.levels && *options.levels > *catalogue)
    std::fprintf(stderr, "arena balance: only %d level(s) in the catalogue; playing those\n", *catalogue);

  std::error_code ec;
  fs::create_directories(options.out, ec);
  if (ec || !fs::is_directory(options.out)) {
    std::fprintf(stderr, "arena balance: cannot make the folder %s\n", options.out.string().c_str());
    return 1;
  }
  // On Linux this link leads to the running program, so the children are started from the same
  // file whatever the working folder is.
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) {
    std::fprintf(stderr, "arena balance: cannot find this program (/proc/self/exe): %s\n", ec.message().c_str());
    return 1;
  }
  const fs::path work = MakeWorkFolder();
  if (work.empty()) return 1;
  // Made before any worker starts, since each run's data folder links to it.
  fs::create_directories(work / "cache", ec);

  std::vector<PlannedRun> plan;
  // The nesting fixes each run's index. With 3 skills and 10 runs, level 2, skill index 1, run 0
  // is number (3 + 1) * 10 = 40.
  for (int level = 1; level <= levels; ++level)
    for (int s = 0; s < static_cast<int>(options.skills.size()); ++s)
      for (int r = 0; r < options.runs; ++r) plan.push_back({level, s, r});
  const int total = static_cast<int>(plan.size());
  // hardware_concurrency may return 0 when it does not know, hence the floor of 1. The clamp needs
  // `total` to be at least 1, so there must be at least one level, skill and run.
  const int jobs =
      std::clamp(options.jobs.value_or(static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))), 1, total);

  // The workers only wait on their children: every game runs in a process of its own.
  std::vector<BalanceRun> runs(plan.size());
  // Each increment hands an index to one worker alone. As `runs` has its full size beforehand, the
  // workers write to separate elements and need no lock.
  std::atomic<int> next{0};
  Progress progress(total);
  std::vector<std::thread> workers;
  for (int j = 0; j < jobs; ++j)
    workers.emplace_back([&] {
      for (int i = next++; i < total; i = next++) {
        const fs::path dir = work / ("run-" + std::to_string(i));
        // The save is given the whole catalogue's size, not `levels`, so that its lists cover each
        // level even when fewer are played.
        runs[static_cast<std::size_t>(i)] =
            PlayRun(options, self, work / "cache", dir, plan[static_cast<std::size_t>(i)], i, *catalogue);
        progress.Done(!runs[static_cast<std::size_t>(i)].Finished());
        std::error_code ignored;
        // Removes the link to the shared cache but not the cache itself, as remove_all does not
        // follow symbolic links. An error is ignored, because the work folder is removed again at
        // the end.
        fs::remove_all(dir, ignored);
      }
    });
  // The workers use this function's locals by reference, and the results are complete only once
  // every thread has ended.
  for (std::thread& worker : workers) worker.join();
  fs::remove_all(work, ec);

  const BalanceTable table = Aggregate(runs, levels, options.skills);
  std::string written = WriteBalanceReport(table, options.out);
  // The chart is written only after the report succeeded, so the first error is the one shown.
  if (written.empty()) written = WriteBalanceChart(table, options.out);
  if (!written.empty()) {
    std::fprintf(stderr, "arena balance: %s\n", written.c_str());
    return 1;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // The summary goes to stdout, while progress and errors go to stderr, so the two can be
  // redirected separately.
  std::printf("[balance] %d runs (%zu failed) of %d level(s) at %zu skill(s) in %.1f s wall time, %d at once\n", total,
              table.failures.size(), levels, options.skills.size(), wall, jobs);
  for (const BalanceRun& failure : table.failures)
    std::printf("[balance] failed: level %d, skill %g, seed %llu: %s: %s\n", failure.level, failure.skill,
                static_cast<unsigned long long>(failure.seed), OutcomeName(failure.outcome), failure.fault.c_str());
  std::printf("[balance] wrote %s, %s and %s\n", (options.out / "balance.json").string().c_str(),
              (options.out / "balance.md").string().c_str(), (options.out / "balance.svg").string().c_str());
  std::fflush(stdout);
  return 0;
}

}  // namespace app
