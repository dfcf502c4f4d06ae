#pragma once
// Runs a program as a user would, with its output captured, and ends it (with everything it
// started) when it runs past a time limit.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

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
  const std::string out = (scratchDir / ("out-" + run + ".txt")).string();
  const std::string err = (scratchDir / ("err-" + run + ".txt")).string();
  // Everything the child needs is made before the fork: after it, only calls safe there.
  std::vector<std::string> args = argv;
  std::vector<char*> cargs;
  for (std::string& arg : args) cargs.push_back(arg.data());
  cargs.push_back(nullptr);

  CommandResult result;
  const pid_t pid = ::fork();
  if (pid < 0) return result;
  if (pid == 0) {
    ::setpgid(0, 0);
    const int in = ::open("/dev/null", O_RDONLY);
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || o < 0 || e < 0 || ::dup2(in, 0) < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(127);
    ::execvp(cargs[0], cargs.data());
    ::_exit(127);
  }
  // Set from both sides, so the group exists whichever runs first.
  ::setpgid(pid, pid);
  result.processGroup = pid;

  const auto deadline = std::chrono::steady_clock::now() + timeout;
  siginfo_t info{};
  for (;;) {
    info.si_pid = 0;
    // WNOWAIT leaves the child a zombie, so its id (the group's) cannot be reused before the kill below.
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      result.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(-pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.exitCode = !result.timedOut && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadText(out);
  result.err = ReadText(err);
  return result;
}

}  // namespace arena_test
