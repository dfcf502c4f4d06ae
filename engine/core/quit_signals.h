#pragma once
// SIGINT and SIGTERM ask the application to quit the same way the game's own quit does, and start a
// watchdog: a frame that never returns cannot keep the program from ending.

namespace engine {

/// How long the quit may take after the first signal, and the exit code when it takes longer.
struct QuitWatchdog {
  unsigned seconds = 5;
  int exitCode = 3;
};

/// Installs handlers for SIGINT and SIGTERM that set a flag and, at the first signal, arm the
/// watchdog; if the program is still running `watchdog.seconds` later (a frame hangs, so the quit
/// never comes), it writes one line to stderr and exits at once with `watchdog.exitCode`, running no
/// more of the game: a save being written then is abandoned before its rename, so the file at the save's
/// path is still the last completed one.
void InstallQuitSignalHandlers(QuitWatchdog watchdog = {});
/// Whether one of those signals arrived since start-up.
bool QuitSignalReceived();

}  // namespace engine
