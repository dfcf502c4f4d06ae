// The end-to-end tests' process runner: a program that never finishes is ended at the runner's
// limit with everything it started, and a finished one leaves nothing behind either.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/command.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

/// The processes of group `group` that are still running (a zombie has already ended).
int LiveProcessesIn(pid_t group) {
  int live = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string text;
    if (!std::getline(stat, text)) continue;
    // "pid (name) state ppid pgrp ...": the name may hold spaces, so read after its closing bracket.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    long ppid = 0, pgrp = 0;
    if (std::sscanf(text.c_str() + close + 1, " %c %ld %ld", &state, &ppid, &pgrp) != 3) continue;
    live += pgrp == group && state != 'Z' && state != 'X';
  }
  return live;
}

/// A killed process takes a moment to be gone; give it a few seconds.
int LiveProcessesAfterAWhile(pid_t group) {
  for (int i = 0; i < 300 && LiveProcessesIn(group) > 0; ++i) std::this_thread::sleep_for(10ms);
  return LiveProcessesIn(group);
}

TEST(CommandRunner, AProgramThatNeverEndsIsKilledAtTheLimitWithEverythingItStarted) {
  arena_test::TempDir dir("arena-runner");
  // A shell with a child of its own that sleeps for ever, as xvfb-run has its Xvfb.
  auto result = arena_test::RunCommand({"sh", "-c", "sleep 100000 & echo started; sleep 100000"}, dir.Path(), 500ms);
  EXPECT_TRUE(result.timedOut);
  EXPECT_EQ(result.exitCode, -1);
  EXPECT_EQ(result.out, "started\n");
  ASSERT_GT(result.processGroup, 0);
  EXPECT_EQ(LiveProcessesAfterAWhile(result.processGroup), 0);
}

TEST(CommandRunner, AHungGameIsEndedAtTheLimit) {
  arena_test::TempDir dir("arena-runner");
  auto result = arena_test::RunCommand(
      {ARENA_EXE, "--headless", "--data-dir", (dir / "data").string(), "--debug-hang-frame", "1"}, dir.Path(), 5s);
  EXPECT_TRUE(result.timedOut);
  EXPECT_THAT(result.out, ::testing::HasSubstr("[arena] frame 1 hangs"));
  EXPECT_EQ(LiveProcessesAfterAWhile(result.processGroup), 0);
}

TEST(CommandRunner, AFinishedProgramLeavesNoChildBehindAndKeepsItsExitCode) {
  arena_test::TempDir dir("arena-runner");
  auto result = arena_test::RunCommand({"sh", "-c", "sleep 100000 & echo out; echo err >&2; exit 3"}, dir.Path());
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_EQ(result.out, "out\n");
  EXPECT_EQ(result.err, "err\n");
  EXPECT_EQ(LiveProcessesAfterAWhile(result.processGroup), 0);
}

}  // namespace
