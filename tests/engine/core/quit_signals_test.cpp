#include "engine/core/quit_signals.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace engine_test
