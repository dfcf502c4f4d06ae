#include "app/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace app {

ChildOutcome RunChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& outFile,
                             const std::filesystem::path& errFile, std::chrono::milliseconds timeout) {
  // Everything the child needs is made before the fork: after it, only calls safe there.
  const std::string out = outFile.string();
  const std::string err = errFile.string();
  std::vector<std::string> args = argv;
  std::vector<char*> cargs;
  for (std::string& arg : args) cargs.push_back(arg.data());
  cargs.push_back(nullptr);

  ChildOutcome result;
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
  result.started = true;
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
  if (!result.timedOut && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (!result.timedOut && WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

}  // namespace app
