/*
 * Sends lines through a Log and compares what its sinks received. The capture sink is inspected in
 * memory, while the file and console sinks are judged by the text they leave in a file or on the
 * standard streams. Those outputs are read back only after the sink is gone or the stream has been
 * captured or flushed, so buffered text cannot be missed. The last test redirects the whole
 * process's output and has to put it back before it checks anything.
 */
#include "engine/core/log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace engine_test {
namespace {

TEST(Log, HelloSinks) {
  // Every line goes to every attached sink, verbatim.
  engine::Log log;
  engine::CaptureLogSink capture;
  log.AddSink(capture);
  log.Info("Level 1 loaded");
  log.Error("Save file damaged");
  ASSERT_EQ(capture.lines.size(), 2u);
  EXPECT_EQ(capture.lines[0].level, engine::LogLevel::Info);
  EXPECT_EQ(capture.lines[0].text, "Level 1 loaded");
  EXPECT_EQ(capture.lines[1].level, engine::LogLevel::Error);
}

TEST(Log, FileSinkAppendsLinesAndMarksProblems) {
  arena_test::TempDir dir;
  arena_test::WriteText(dir / "game.log", "earlier run\n");
  {
    // The block ends the sink's life before the file is read back, so the check does not depend on
    // when lines are flushed.
    engine::Log log;
    engine::FileLogSink file(dir / "game.log");
    ASSERT_TRUE(file.Ok());
    log.AddSink(file);
    log.Info("Loaded");
    log.Warning("slow frame");
    log.Error("Save failed");
  }
  EXPECT_EQ(arena_test::ReadText(dir / "game.log"), "earlier run\nLoaded\nwarning: slow frame\nerror: Save failed\n");
  // A missing folder is not created; the sink reports the failure through Ok.
  EXPECT_FALSE(engine::FileLogSink(dir / "missing-folder" / "game.log").Ok());
}

TEST(Log, SinksAttachOnceAndCanBeRemoved) {
  engine::Log log;
  engine::CaptureLogSink a;
  engine::CaptureLogSink b;
  log.AddSink(a);
  log.AddSink(a);
  log.AddSink(b);
  log.Warning("one");
  log.RemoveSink(a);
  log.Warning("two");
  // Attached twice, the first sink still gets "one" a single time, and nothing once it is removed.
  EXPECT_EQ(a.lines.size(), 1u);
  EXPECT_EQ(b.lines.size(), 2u);
  log.RemoveSink(a);  // not attached: nothing happens
  log.Info("three");
  EXPECT_EQ(b.lines.size(), 3u);
}

TEST(Log, CaptureCountsLines) {
  engine::Log log;
  engine::CaptureLogSink capture;
  log.AddSink(capture);
  log.Error("missing reference");
  log.Error("missing reference");
  log.Warning("missing reference in Enemy.OnTick");
  log.Info("ok");
  EXPECT_EQ(capture.Count("missing reference"), 2);
  EXPECT_EQ(capture.Count("missing"), 0);  // whole lines only
  EXPECT_EQ(capture.CountLevel(engine::LogLevel::Error), 2);
  EXPECT_EQ(capture.CountLevel(engine::LogLevel::Warning), 1);
  EXPECT_EQ(capture.CountLevel(engine::LogLevel::Info), 1);
  EXPECT_TRUE(capture.Contains("Enemy.OnTick"));
  EXPECT_FALSE(capture.Contains("Player"));
}

TEST(Log, ConsoleSendsInfoToStandardOutputAndTheRestToStandardError) {
  engine::Log log;
  engine::ConsoleLogSink console;
  log.AddSink(console);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  log.Info("hello");
  log.Warning("careful");
  log.Error("broken");
  std::string out = testing::internal::GetCapturedStdout();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(out, "hello\n");
  // Unlike the file sink, the console adds no "warning: " or "error: " in front.
  EXPECT_EQ(err, "careful\nbroken\n");
}

TEST(Log, ConsoleKeepsTheOrderOfBothStreamsInOneFile) {
  // Ordinary lines wait in standard output's buffer; a warning sends them out before itself.
  arena_test::TempDir dir("arena-log-order");
  const std::filesystem::path file = dir.Path() / "console.txt";
  // Text still buffered from earlier output would otherwise land in the test's file after the
  // switch.
  std::fflush(stdout);
  std::fflush(stderr);
  const int savedOut = ::dup(STDOUT_FILENO), savedErr = ::dup(STDERR_FILENO);
  // Opened once and duplicated onto both descriptors, so the two streams share one file position.
  // With two separate openings each would write from its own offset, over the other's text.
  const int both = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(both, 0);
  ::dup2(both, STDOUT_FILENO);
  ::dup2(both, STDERR_FILENO);
  ::close(both);
  {
    engine::Log log;
    engine::ConsoleLogSink console;
    log.AddSink(console);
    log.Info("spawned 3 grunts");
    log.Info("wave 1");
    log.Warning("no path to the player");
    log.Info("wave 2");
    log.Error("save failed");
  }
  // Has to come before the descriptors are restored, or lines still in the buffer would go to the
  // real standard output.
  std::fflush(stdout);
  ::dup2(savedOut, STDOUT_FILENO);
  ::dup2(savedErr, STDERR_FILENO);
  ::close(savedOut);
  ::close(savedErr);
  EXPECT_EQ(arena_test::ReadText(file), "spawned 3 grunts\nwave 1\nno path to the player\nwave 2\nsave failed\n");
}

}  // namespace
}  // namespace engine_test
