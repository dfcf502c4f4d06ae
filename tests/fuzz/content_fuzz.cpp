// arena_content_fuzz: the promise that content `arena content check` accepts also runs. For each mutant
// of the shipped content (see content_mutator.h) a child process checks it as `content check` does and,
// when it is accepted, plays it headless: the start-up, the main menu, one of the levels (chosen by the
// mutant's seed) and its first seconds, then quits and saves. A child that dies of a signal or a
// sanitizer report, outlives the time limit, or leaves no valid save file is a fault: it is printed with
// its changes, the end of its log and the command that makes it again, and its folder is kept.
//
//   arena_content_fuzz [--content DIR] [--mutants N] [--first I] [--seed S] [--jobs J] [--timeout SECONDS]
//                      [--work DIR] [--keep]
//
// Exit status: 0 when no mutant faulted, 1 when one did, 2 for a bad argument.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/headless_front_end.h"
#include "app/session.h"
#include "engine/content/content_library.h"
#include "engine/content/registry.h"
#include "fuzz/content_mutator.h"
#include "game/game_types.h"
#include "game/state/save_file_codec.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// What a child reports through its exit status. Anything else (a signal, a sanitizer's exit) is a fault.
enum ChildResult : int {
  kRefused = 40,       ///< the check refused the mutant: nothing to run
  kRan = 41,           ///< accepted, played to the end of its script, saved
  kEndedEarly = 42,    ///< accepted, the run ended before its script did (a step found nothing), saved
  kStartRefused = 43,  ///< accepted by the check, refused by the game's start-up: a fault
  kInvalidSave = 44,   ///< accepted and played, but the save file is missing or unreadable: a fault
  kSetupFailed = 45,   ///< the mutant's folder could not be made: a fault of the fuzzer
};

struct Options {
  fs::path content = ARENA_SOURCE_DIR "/assets";
  std::uint64_t mutants = 100;
  std::uint64_t first = 0;
  std::uint64_t seed = 1;
  int jobs = 1;
  double timeout = 60.0;
  fs::path work;
  bool keep = false;
};

/// The mutant's own seed: the run's seed and the mutant's number together.
std::uint64_t MutantSeed(const Options& options, std::uint64_t index) { return options.seed * 1000003ull + index; }

/// A copy of `from` in `to` whose files are hard links (the mutant's changed files are written anew).
void LinkTree(const fs::path& from, const fs::path& to) {
  for (const auto& entry : fs::recursive_directory_iterator(from)) {
    const fs::path target = to / fs::relative(entry.path(), from);
    if (entry.is_directory())
      fs::create_directories(target);
    else
      fs::create_hard_link(entry.path(), target);
  }
}

std::string LevelScript(int level) {
  std::string script = "until-scene MainMenu 10\nframes 1\nclick \"Policy Accept Button\"\nframes 1\n";
  if (level == 1)
    script += "click \"Play Button\"\nframes 1\nclick \"Level 1 Button\"\n";
  else
    script +=
        "set GameManager GameManager levelID " + std::to_string(level - 2) + "\nsend SceneManagement LoadNextLevel\n";
  return script + "until-scene Arena 5\nwait 6\nclick \"Mission Start Button\"\nwait 3\nquit\n";
}

/// The child's whole life: make the mutant, check it, play it, read its save.
[[noreturn]] void RunChild(const Options& options, const arena_fuzz::ContentMutator& mutator, const fs::path& base,
                           const fs::path& dir, std::uint64_t index) {
  const int log = ::open((dir / "log.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (log >= 0) {
    ::dup2(log, STDOUT_FILENO);
    ::dup2(log, STDERR_FILENO);
    ::close(log);
  }
  const std::uint64_t seed = MutantSeed(options, index);
  const arena_fuzz::ContentMutant mutant = mutator.Mutate(seed);
  const fs::path content = dir / "content";
  try {
    LinkTree(base, content);
    for (const auto& [file, text] : mutant.files) {
      fs::remove(content / file);  // a hard link to the base: the new text goes into a file of its own
      std::ofstream(content / file, std::ios::binary) << text;
    }
    // The navigation cache is shared: it is keyed by each level's geometry, so a mutant that moved a wall
    // bakes anew and the rest load the same meshes as the shipped content.
    fs::create_directories(dir / "data");
    fs::create_directory_symlink(dir.parent_path() / "cache", dir / "data" / "cache");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "cannot make the mutant: %s\n", error.what());
    std::fflush(stderr);
    ::_exit(kSetupFailed);
  }
  for (const std::string& change : mutant.changes) std::printf("[fuzz] change %s\n", change.c_str());
  std::fflush(stdout);

  {
    engine::content::Registry registry;
    game::RegisterGameTypes(registry);
    game::RegisterGameRules(registry);
    const auto errors = engine::content::CheckContent(content, registry);
    for (const auto& error : errors) std::printf("[fuzz] refused: %s\n", error.ToString().c_str());
    std::fflush(stdout);
    if (!errors.empty()) ::_exit(kRefused);
  }

  const int level = 1 + static_cast<int>(seed % 5);
  std::ofstream(dir / "play.txt") << LevelScript(level);
  app::RunOptions run;
  run.contentDir = content;
  run.dataDir = dir / "data";
  run.script = dir / "play.txt";
  run.seed = seed;
  // Frames of 1/30 s, as a slow phone plays: half the frames of the same seconds, so twice the mutants.
  run.frameSeconds = 1.0 / 30.0;
  run.frames = 30 * 40;
  int code = 0;
  int played = 1;
  {
    std::unique_ptr<app::Session> session = app::Session::Create(run, code);
    if (!session) ::_exit(kStartRefused);
    app::HeadlessFrontEnd headless(run.frameSeconds);
    played = session->Run(headless);
  }
  std::fflush(stdout);
  const game::SaveDecodeResult save = game::ReadSaveFile(run.dataDir / "SaveData.dat");
  if (!save.data) {
    std::printf("[fuzz] save: %s\n", save.error.c_str());
    std::fflush(stdout);
    ::_exit(kInvalidSave);
  }
  ::_exit(played == 0 ? kRan : kEndedEarly);
}

/// The mutant's changes, then the last `lines` lines of the rest of its log, indented.
std::string Report(const fs::path& file, std::size_t lines) {
  std::ifstream in(file);
  std::string out;
  std::vector<std::string> rest;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("[fuzz] change ", 0) == 0)
      out += "  " + line.substr(7) + "\n";
    else
      rest.push_back(line);
  for (std::size_t i = rest.size() > lines ? rest.size() - lines : 0; i < rest.size(); ++i)
    out += "    " + rest[i] + "\n";
  return out;
}

bool ReachedALevel(const fs::path& log) {
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("[arena] scene \"Arena\"", 0) == 0) return true;
  return false;
}

bool ParseArguments(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    try {
      if (arg == "--keep") {
        options.keep = true;
      } else if (arg == "--content" && hasValue) {
        options.content = argv[++i];
      } else if (arg == "--work" && hasValue) {
        options.work = argv[++i];
      } else if (arg == "--mutants" && hasValue) {
        options.mutants = std::stoull(argv[++i]);
      } else if (arg == "--first" && hasValue) {
        options.first = std::stoull(argv[++i]);
      } else if (arg == "--seed" && hasValue) {
        options.seed = std::stoull(argv[++i]);
      } else if (arg == "--jobs" && hasValue) {
        options.jobs = std::stoi(argv[++i]);
      } else if (arg == "--timeout" && hasValue) {
        options.timeout = std::stod(argv[++i]);
      } else {
        std::fprintf(stderr, "arena_content_fuzz: unknown or incomplete argument '%s'\n", arg.c_str());
        return false;
      }
    } catch (const std::exception&) {
      std::fprintf(stderr, "arena_content_fuzz: '%s' needs a number, not '%s'\n", arg.c_str(), argv[i]);
      return false;
    }
  }
  if (options.jobs < 1 || options.jobs > 256 || !(options.timeout > 0)) {
    std::fprintf(stderr, "arena_content_fuzz: --jobs is 1 to 256 and --timeout above 0\n");
    return false;
  }
  return true;
}

struct Tally {
  std::uint64_t mutants = 0, accepted = 0, ran = 0, reachedLevel = 0, endedEarly = 0;
  std::uint64_t crashes = 0, hangs = 0, invalidSaves = 0, startRefused = 0, setupFailed = 0;
  std::uint64_t Faults() const { return crashes + hangs + invalidSaves + startRefused + setupFailed; }
};

void PrintTally(const Tally& tally, std::uint64_t total) {
  std::printf(
      "[fuzz] %llu/%llu mutants: %llu accepted, %llu ran (%llu reached a level, %llu ended early), %llu faults "
      "(%llu crashes, %llu hangs, %llu invalid saves, %llu refused at start-up)\n",
      static_cast<unsigned long long>(tally.mutants), static_cast<unsigned long long>(total),
      static_cast<unsigned long long>(tally.accepted), static_cast<unsigned long long>(tally.ran),
      static_cast<unsigned long long>(tally.reachedLevel), static_cast<unsigned long long>(tally.endedEarly),
      static_cast<unsigned long long>(tally.Faults()), static_cast<unsigned long long>(tally.crashes),
      static_cast<unsigned long long>(tally.hangs), static_cast<unsigned long long>(tally.invalidSaves),
      static_cast<unsigned long long>(tally.startRefused));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseArguments(argc, argv, options)) return 2;
  std::unique_ptr<arena_fuzz::ContentMutator> mutator;
  try {
    mutator = std::make_unique<arena_fuzz::ContentMutator>(options.content);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "arena_content_fuzz: %s\n", error.what());
    return 1;
  }
  fs::path work = options.work;
  bool removeWork = false;
  if (work.empty()) {
    std::string pattern = (fs::temp_directory_path() / "arena-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::fprintf(stderr, "arena_content_fuzz: cannot make a work folder in %s\n", pattern.c_str());
      return 1;
    }
    work = pattern;
    removeWork = !options.keep;
  }
  // One real copy of the content, which every mutant links to.
  const fs::path base = work / "base";
  std::error_code ec;
  fs::create_directories(work, ec);
  fs::remove_all(base, ec);
  fs::copy(options.content, base, fs::copy_options::recursive, ec);
  if (ec) {
    std::fprintf(stderr, "arena_content_fuzz: cannot copy %s: %s\n", options.content.c_str(), ec.message().c_str());
    return 1;
  }
  fs::create_directories(work / "cache", ec);
  std::fflush(stdout);

  struct Child {
    std::uint64_t index;
    fs::path dir;
    Clock::time_point started;
    bool killed = false;
  };
  std::map<pid_t, Child> running;
  Tally tally;
  std::uint64_t next = options.first;
  const std::uint64_t end = options.first + options.mutants;
  const auto timeout = std::chrono::duration<double>(options.timeout);
  const std::uint64_t reportEvery = std::max<std::uint64_t>(options.mutants / 20, 100);
  bool keptAny = false;

  while (next < end || !running.empty()) {
    while (next < end && running.size() < static_cast<std::size_t>(options.jobs)) {
      const fs::path dir = work / ("m" + std::to_string(next));
      fs::remove_all(dir, ec);
      fs::create_directories(dir, ec);
      const pid_t pid = ::fork();
      if (pid == 0) RunChild(options, *mutator, base, dir, next);
      if (pid < 0) {
        std::perror("arena_content_fuzz: fork");
        return 1;
      }
      running[pid] = {next, dir, Clock::now()};
      ++next;
    }
    int status = 0;
    const pid_t done = ::waitpid(-1, &status, WNOHANG);
    if (done <= 0) {
      for (auto& [pid, child] : running)
        if (!child.killed && Clock::now() - child.started > timeout) {
          ::kill(pid, SIGKILL);
          child.killed = true;
        }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      continue;
    }
    const auto found = running.find(done);
    if (found == running.end()) continue;
    const Child child = found->second;
    running.erase(found);
    ++tally.mutants;
    const fs::path log = child.dir / "log.txt";
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::string fault;
    if (child.killed) {
      ++tally.hangs;
      fault = "hang: still running after " + std::to_string(options.timeout) + " s";
    } else if (code == kRefused) {
    } else if (code == kRan || code == kEndedEarly) {
      ++tally.accepted;
      ++tally.ran;
      if (code == kEndedEarly) ++tally.endedEarly;
      if (ReachedALevel(log)) ++tally.reachedLevel;
    } else if (code == kInvalidSave) {
      ++tally.accepted;
      ++tally.invalidSaves;
      fault = "invalid save";
    } else if (code == kStartRefused) {
      ++tally.accepted;
      ++tally.startRefused;
      fault = "accepted by the check but refused at start-up";
    } else if (code == kSetupFailed) {
      ++tally.setupFailed;
      fault = "the mutant could not be made";
    } else {
      ++tally.accepted;
      ++tally.crashes;
      fault = WIFSIGNALED(status) ? "crash: signal " + std::to_string(WTERMSIG(status))
                                  : "crash: exit status " + std::to_string(code);
    }
    if (!fault.empty()) {
      keptAny = true;
      std::printf(
          "[fuzz] FAULT mutant %llu (%s), kept in %s\n  again: arena_content_fuzz --seed %llu --first %llu "
          "--mutants 1 --keep\n%s",
          static_cast<unsigned long long>(child.index), fault.c_str(), child.dir.c_str(),
          static_cast<unsigned long long>(options.seed), static_cast<unsigned long long>(child.index),
          Report(log, 25).c_str());
    } else if (!options.keep) {
      fs::remove_all(child.dir, ec);
    }
    if (tally.mutants % reportEvery == 0 && tally.mutants < options.mutants) PrintTally(tally, options.mutants);
  }
  PrintTally(tally, options.mutants);
  if (removeWork && !keptAny) fs::remove_all(work, ec);
  return tally.Faults() == 0 ? 0 : 1;
}
