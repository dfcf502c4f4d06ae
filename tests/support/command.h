#pragma once
// Runs a program as a user would, with its output captured, and ends it (with everything it
// started) when it runs past a time limit.

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/child_process.h"
#include "temp_dir.h"

namespace arena_test {

/// `text` single-quoted for the shell, so paths and values are taken literally.
inline std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

struct CommandResult {
  int exitCode = -1;  // -1 unless the program exited normally
  std::string out;
  std::string err;
  bool timedOut = false;   ///< the program ran past its limit and its process group was killed
  pid_t processGroup = 0;  ///< the group the program and everything it started ran in
};

/// Under the test's own limit (tests/CMakeLists.txt), so a hung game is ended here, not left behind.
inline constexpr std::chrono::seconds kCommandTimeout{100};

/// Runs `argv` (the program, then its arguments, found on PATH) with stdin from /dev/null, capturing
/// stdout and stderr to files of their own in `scratchDir`, which must exist. The program runs in a
/// process group of its own; when it exits, or when it has run `timeout`, the whole group is killed,
/// so nothing it started (an Xvfb from xvfb-run, a child that hangs) outlives the call.
inline CommandResult RunCommand(const std::vector<std::string>& argv, const std::filesystem::path& scratchDir,
                                std::chrono::milliseconds timeout = kCommandTimeout) {
  static std::atomic<int> counter{0};
  const std::string run = std::to_string(counter++);
  const std::filesystem::path out = scratchDir / ("out-" + run + ".txt");
  const std::filesystem::path err = scratchDir / ("err-" + run + ".txt");
  const app::ChildOutcome outcome = app::RunChildProcess(argv, out, err, timeout);
  CommandResult result;
  result.exitCode = outcome.exitCode;
  result.timedOut = outcome.timedOut;
  result.processGroup = outcome.processGroup;
  if (!outcome.started) return result;
  result.out = ReadText(out);
  result.err = ReadText(err);
  return result;
}

}  // namespace arena_test
