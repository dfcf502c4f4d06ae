#include "engine/core/quit_signals.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>

namespace engine {
namespace {

// What the handlers read and write: a signal reaches the whole process, so this is process-wide and
// set only before the handlers are installed (the watchdog's figures) or by the handlers (the flag).
volatile std::sig_atomic_t quitSignal = 0;
volatile std::sig_atomic_t watchdogExitCode = 3;
unsigned watchdogSeconds = 5;
char watchdogLine[128] = {};
int watchdogLineLength = 0;

extern "C" void OnQuitSignal(int) {
  if (quitSignal == 0) ::alarm(watchdogSeconds);
  quitSignal = 1;
}

// Only what is safe in a signal handler: one write, then the exit that runs no destructors.
extern "C" void OnWatchdog(int) {
  [[maybe_unused]] const ssize_t written =
      ::write(STDERR_FILENO, watchdogLine, static_cast<size_t>(watchdogLineLength));
  ::_exit(watchdogExitCode);
}

}  // namespace

void InstallQuitSignalHandlers(QuitWatchdog watchdog) {
  watchdogSeconds = watchdog.seconds > 0 ? watchdog.seconds : 1;
  watchdogExitCode = watchdog.exitCode;
  watchdogLineLength =
      std::snprintf(watchdogLine, sizeof watchdogLine,
                    "quit watchdog: still running %u s after the quit signal (a frame that does not return): exit %d\n",
                    watchdogSeconds, static_cast<int>(watchdogExitCode));
  if (watchdogLineLength < 0) watchdogLineLength = 0;
  if (watchdogLineLength >= static_cast<int>(sizeof watchdogLine)) watchdogLineLength = sizeof watchdogLine - 1;

  struct sigaction watchdogAction {};
  watchdogAction.sa_handler = OnWatchdog;
  sigemptyset(&watchdogAction.sa_mask);
  sigaction(SIGALRM, &watchdogAction, nullptr);

  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool QuitSignalReceived() { return quitSignal != 0; }

}  // namespace engine
