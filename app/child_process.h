#pragma once
// RunChildProcess: runs a program as a user would, with its output going to files, and ends it (with
// everything it started) when it runs past a time limit. The balance report plays each of its runs
// this way, and the end-to-end tests run the game so.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace app {

struct ChildOutcome {
  bool started = false;    ///< false: the process could not be made
  int exitCode = -1;       ///< -1 unless the program exited normally
  int signal = 0;          ///< the signal that ended it, when one did (and it was not the time limit)
  bool timedOut = false;   ///< the program ran past its limit and its process group was killed
  pid_t processGroup = 0;  ///< the group the program and everything it started ran in
};

/// Runs `argv` (the program, then its arguments, found on PATH) with stdin from /dev/null, stdout to
/// `outFile` and stderr to `errFile` (made or emptied). The program runs in a process group of its own;
/// when it exits, or when it has run `timeout`, the whole group is killed, so nothing it started (an
/// Xvfb from xvfb-run, a child that hangs) outlives the call. Safe to call from several threads.
ChildOutcome RunChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& outFile,
                             const std::filesystem::path& errFile, std::chrono::milliseconds timeout);

}  // namespace app
