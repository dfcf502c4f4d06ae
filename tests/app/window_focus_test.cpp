// The window stops while the player is away: a real window session (SDL's offscreen driver) is told
// by SDL that it lost the focus, runs no frame until it is told it has it again, and plays on.
//
// The session runs in a child process of its own: SDL and the display libraries keep process-wide
// state (and allocations to the end of the process), and the child's output is the session's log.

#include <gtest/gtest.h>

#if ARENA_HAS_WINDOW
#include <SDL.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/session.h"
#include "app/window_front_end.h"
#include "engine/core/runtime.h"
#include "support/command.h"
#include "support/temp_dir.h"
#endif

namespace {

#if ARENA_HAS_WINDOW
namespace fs = std::filesystem;

constexpr std::int64_t kFramesBeforeLeaving = 40;
constexpr int kTurnsAway = 5;
constexpr std::int64_t kFramesBack = 20;
constexpr int kNoWindow = 77;

/// Sends the window what SDL sends when the desktop moves the keyboard focus.
void PushFocus(bool gained) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.timestamp = SDL_GetTicks();
  event.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
  event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&event);
}

/// The window's front end, with the player leaving after some frames and coming back after some turns
/// of the loop; it writes what it sees as "[away] ..." lines among the session's own.
class LeavingPlayer final : public app::FrontEnd {
 public:
  explicit LeavingPlayer(app::WindowFrontEnd& window) : window_(window) {}

  std::string Attach(app::Session& session) override { return window_.Attach(session); }
  void PollInput(app::Session& session) override {
    const double time = session.GetRuntime().GetTime().time;
    if (phase_ == Phase::Playing && session.Frame() == kFramesBeforeLeaving) {
      std::printf("[away] left at frame %lld, %.6f s of game time\n", static_cast<long long>(session.Frame()), time);
      std::fflush(stdout);
      left_ = std::chrono::steady_clock::now();
      PushFocus(false);
      phase_ = Phase::Away;
    } else if (phase_ == Phase::Away) {
      std::printf("[away] turn at frame %lld, %.6f s of game time\n", static_cast<long long>(session.Frame()), time);
      if (++turnsAway_ == kTurnsAway) {
        awaySeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - left_).count();
        std::printf("[away] back at frame %lld, %.6f s of game time\n", static_cast<long long>(session.Frame()), time);
        std::fflush(stdout);
        PushFocus(true);
        phase_ = Phase::Back;
        backAt_ = session.Frame();
      }
    } else if (phase_ == Phase::Back && session.Frame() == backAt_ + kFramesBack) {
      session.GetPlatform().RequestQuit();
    }
    window_.PollInput(session);
  }
  bool MayStep(app::Session& session) override { return window_.MayStep(session); }
  void Idle(app::Session& session) override { window_.Idle(session); }
  double FrameSeconds() override { return window_.FrameSeconds(); }
  void BeginFrame(double seconds) override {
    if (phase_ == Phase::Back && !reportedFirstFrame_) {
      reportedFirstFrame_ = true;
      std::printf("[away] the first frame back lasts %.6f s, after %.6f s away\n", seconds, awaySeconds_);
    }
    window_.BeginFrame(seconds);
  }
  void Present(app::Session& session) override { window_.Present(session); }
  void Pace(app::Session& session) override { window_.Pace(session); }
  bool BeforeQuit(app::Session& session) override { return window_.BeforeQuit(session); }
  bool AfterQuit(app::Session& session) override { return window_.AfterQuit(session); }

 private:
  enum class Phase { Playing, Away, Back };
  app::WindowFrontEnd& window_;
  Phase phase_ = Phase::Playing;
  int turnsAway_ = 0;
  std::int64_t backAt_ = 0;
  bool reportedFirstFrame_ = false;
  std::chrono::steady_clock::time_point left_;
  double awaySeconds_ = 0.0;
};

struct ChildRun {
  int exitCode = -1;
  std::string out;
};

/// Plays a window session with the leaving player in a child process; its stdout and stderr go to
/// `output`.
ChildRun PlayAndLeave(const fs::path& dataDir, const fs::path& record, const fs::path& output) {
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = fork();
  if (child == 0) {
    const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    app::RunOptions options;
    options.dataDir = dataDir;
    options.contentDir = fs::path(ARENA_SOURCE_DIR) / "assets";
    options.windowSize = {320, 200};
    options.record = record;
    int code = 0;
    std::unique_ptr<app::Session> session = app::Session::Create(options, code);
    if (!session) _exit(code == 0 ? 1 : code);
    app::WindowFrontEnd window(options);
    if (!window.Open().error.empty()) _exit(kNoWindow);
    LeavingPlayer player(window);
    code = session->Run(player);
    std::fflush(stdout);
    std::fflush(stderr);
    // Straight out: the display libraries' allocations live to the end of the process.
    _exit(code);
  }
  ChildRun run;
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  run.out = arena_test::ReadText(output);
  return run;
}

std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.starts_with(prefix)) lines.push_back(line);
  return lines;
}

/// "frame F, T s of game time" of an "[away] ..." line.
std::string FrameAndTime(const std::string& line) { return line.substr(line.find("at frame")); }
#endif

TEST(WindowFocus, TheGameStandsStillWhileTheWindowHasNoFocusAndPlaysOnWhenItComesBack) {
#if !ARENA_HAS_WINDOW
  GTEST_SKIP() << "this build has no window (SDL2, epoxy or Dear ImGui missing)";
#else
  arena_test::TempDir dir;
  const ChildRun run = PlayAndLeave(dir / "data", dir / "session.txt", dir / "out.txt");
  if (run.exitCode == kNoWindow) GTEST_SKIP() << "no window could be opened offscreen: " << run.out;
  ASSERT_EQ(run.exitCode, 0) << run.out;

  const std::vector<std::string> away = LinesStartingWith(run.out, "[away] ");
  ASSERT_EQ(away.size(), static_cast<std::size_t>(kTurnsAway + 3)) << run.out;
  ASSERT_TRUE(away.front().starts_with("[away] left at frame 40,")) << run.out;
  // No frame ran and no game time passed from the turn the focus went to the turn it came back.
  ASSERT_TRUE(away[kTurnsAway + 1].starts_with("[away] back at frame")) << run.out;
  for (int turn = 1; turn <= kTurnsAway + 1; ++turn)
    EXPECT_EQ(FrameAndTime(away[turn]), FrameAndTime(away[0])) << run.out;

  // The game heard of both: it saved as the player left, before they came back.
  const std::size_t left = run.out.find("[away] left");
  const std::size_t back = run.out.find("[away] back");
  const std::size_t saved = run.out.find("Saved", left);
  EXPECT_LT(saved, back) << run.out;

  // The first frame back does not count the time away.
  double firstFrame = -1.0, awaySeconds = 0.0;
  ASSERT_EQ(std::sscanf(away.back().c_str(), "[away] the first frame back lasts %lf s, after %lf s away", &firstFrame,
                        &awaySeconds),
            2)
      << away.back();
  EXPECT_GE(firstFrame, 0.0);
  EXPECT_LT(firstFrame, awaySeconds) << run.out;

  // Then the game plays on until it quits (and saves), the frames back counted.
  const std::string quit = "[arena] quit after " + std::to_string(kFramesBeforeLeaving + kFramesBack + 1) + " frames";
  EXPECT_NE(run.out.find(quit), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Saved", back), std::string::npos) << run.out;

  // The recording holds the focus going and coming back with no frame between, and replays headless
  // to the same end.
  const std::string script = arena_test::ReadText(dir / "session.txt");
  EXPECT_NE(script.find("\nfocus lost\nfocus gained\n"), std::string::npos) << script;
  const arena_test::CommandResult replay =
      arena_test::RunCommand({ARENA_EXE, "--headless", "--data-dir", (dir / "replay-data").string(), "--script",
                              (dir / "session.txt").string()},
                             dir.Path());
  ASSERT_EQ(replay.exitCode, 0) << replay.err;
  const auto quitLine = [](const std::string& out) {
    const std::size_t at = out.rfind("[arena] quit after");
    return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
  };
  EXPECT_EQ(quitLine(replay.out), quitLine(run.out));
  const std::string saveFile = arena_test::ReadText(dir / "data" / "SaveData.dat");
  EXPECT_FALSE(saveFile.empty());
  EXPECT_EQ(arena_test::ReadText(dir / "replay-data" / "SaveData.dat"), saveFile);
#endif
}

}  // namespace
