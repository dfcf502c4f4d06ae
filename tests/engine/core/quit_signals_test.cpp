#include "engine/core/quit_signals.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdlib>

namespace engine_test {
namespace {

// The handlers change how the whole process reacts to the signals, so they are installed and
// exercised only in death-test children.
void RaiseAndReport(int signal) {
  if (engine::QuitSignalReceived()) std::_Exit(2);
  engine::InstallQuitSignalHandlers();
  std::raise(signal);
  std::_Exit(engine::QuitSignalReceived() ? 0 : 1);
}

TEST(QuitSignals, InterruptAndTerminateAskToQuit) {
  EXPECT_EXIT(RaiseAndReport(SIGINT), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(RaiseAndReport(SIGTERM), ::testing::ExitedWithCode(0), "");
}

// A frame that never returns: the quit the signal asks for never comes, and the watchdog ends the
// program with its own exit code and line.
void RaiseAndHang(int signal) {
  engine::InstallQuitSignalHandlers({.seconds = 1, .exitCode = 7});
  std::raise(signal);
  for (;;) ::pause();
}

TEST(QuitSignals, AQuitThatNeverComesIsEndedByTheWatchdog) {
  EXPECT_EXIT(RaiseAndHang(SIGTERM), ::testing::ExitedWithCode(7), "still running 1 s after the quit signal");
  EXPECT_EXIT(RaiseAndHang(SIGINT), ::testing::ExitedWithCode(7), "exit 7");
}

}  // namespace
}  // namespace engine_test
