#include "app/session.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "app/ads_overlay.h"
#include "app/inspector_commands.h"
#include "engine/content/content_library.h"
#include "engine/core/quit_signals.h"

namespace app {
namespace {

constexpr int kUsageError = 2;
/// A run still going this long after SIGTERM or SIGINT has a frame that does not return: it exits at
/// once with its own code (README's exit codes).
constexpr engine::QuitWatchdog kQuitWatchdog{.seconds = 5, .exitCode = 3};
/// The console holds ordinary log lines in its buffer (a game that logs every frame would otherwise
/// make a system call per line); the loop writes them out this often, so that whoever reads a running
/// game's output sees each line within a moment.
constexpr std::chrono::milliseconds kOutputFlushInterval{100};

/// Writes out what standard output holds when the interval has passed since it last did.
void FlushOutputIfDue(std::chrono::steady_clock::time_point& lastFlush) {
  const auto now = std::chrono::steady_clock::now();
  if (now - lastFlush < kOutputFlushInterval) return;
  lastFlush = now;
  std::fflush(stdout);  // no system call when nothing is held
}

/// The test-only hang: the frame never returns, whatever it is asked, as a frame caught in an endless
/// loop would not.
[[noreturn]] void HangForever(std::int64_t frame) {
  std::printf("[arena] frame %lld hangs (--debug-hang-frame)\n", static_cast<long long>(frame));
  std::fflush(stdout);
  for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

/// Files the run will write are checked before the game starts, not found unwritable at the end.
bool CanWriteOutputs(const RunOptions& options) {
  for (const std::filesystem::path& file : {options.screenshot, options.record}) {
    if (file.empty()) continue;
    std::ofstream probe(file, std::ios::binary | std::ios::trunc);
    if (!probe) {
      std::fprintf(stderr, "arena: cannot write %s\n", file.string().c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

Session::Session(const RunOptions& options) : options_(options), clock_(options.frameSeconds) {}

Session::~Session() = default;

std::unique_ptr<Session> Session::Create(const RunOptions& options, int& exitCode) {
  exitCode = 1;
  std::unique_ptr<Session> session(new Session(options));
  Session& s = *session;
  const std::filesystem::path dataDir =
      options.dataDir.empty() ? engine::DesktopPlatform::DefaultDataDirectory() : options.dataDir;
  std::string lockError;
  s.dataLock_ = engine::DataFolderLock::Acquire(dataDir, lockError);
  if (!s.dataLock_) {
    std::fprintf(stderr, "arena: %s\n", lockError.c_str());
    return nullptr;
  }
  s.ads_ = SetUpAds(options.adsConfig, options.adsDebug);
  if (!s.ads_) return nullptr;
  if (!CanWriteOutputs(options)) {
    exitCode = kUsageError;
    return nullptr;
  }
  s.game_ = SetUpGame({dataDir, options.contentDir, options.seed, options.logFile});
  if (!s.game_) return nullptr;

  engine::content::ContentLibrary& library = *s.game_->library;
  s.modules_ = std::make_unique<RuntimeModules>(library);
  // Known to every run's scripts; the window's inspector takes the command over when it attaches.
  AddInspectorCommands(s.ads_->extensions, nullptr);
  // The script's buttons and axes are those of the content's bindings, so it is read once they are known.
  std::optional<engine::automation::Script> script;
  if (!LoadRunScript(options.script, s.ads_->extensions, s.modules_->input, script)) {
    exitCode = kUsageError;
    return nullptr;
  }
  s.runtime_ = std::make_unique<engine::Runtime>(
      engine::RuntimeServices{s.clock_, *s.game_->platform, s.game_->log, &library, &s.game_->registry.Types()});
  s.modules_->Install(*s.runtime_);
  // Pausing keys and buttons reach the input from the window and the script alike.
  s.pause_ = std::make_unique<engine::automation::PauseShortcut>(*s.runtime_, s.modules_->input);
  s.ads_->Install(*s.runtime_);
  s.runtime_->Provide(&s.saves_);
  s.probe_ = std::make_unique<engine::automation::GameProbe>(*s.runtime_, s.game_->registry, &library);
  s.drivers_ = std::make_unique<RunDrivers>(std::move(script), *s.runtime_, s.modules_->input, *s.probe_,
                                            &s.ads_->extensions, options);
  if (options.watch) s.watch_ = std::make_unique<ContentWatch>(library, *s.runtime_, s.game_->log);
  if (engine::automation::ScriptRunner* runner = s.drivers_->Runner()) {
    if (const ContentWatch* watch = s.watch_.get())
      runner->SetReloadSource([watch] {
        return engine::automation::ScriptRunner::ReloadStatus{watch->Outcomes(), watch->LastOutcome()};
      });
    runner->SetFrameTimeHandler([&s](double seconds) { s.pinnedSeconds_ = seconds; });
    // `layout-check` looks at the ad or the consent form while one is up, as the window would draw it
    // on the current screen (headless runs without `screen` draw on the widgets' default screen).
    runner->SetOverlayScreenSource([&s] {
      const glm::vec2 screen = s.runtime_->ScreenSize().value_or(engine::render::WidgetView{}.screenPixels);
      return AdsOverlay(s.ads_->ads).LayoutScreen(screen);
    });
  }
  exitCode = 0;
  return session;
}

int Session::Run(FrontEnd& frontEnd) {
  if (std::string error = frontEnd.Attach(*this); !error.empty()) {
    std::fprintf(stderr, "arena: %s\n", error.c_str());
    return 1;
  }
  engine::InstallQuitSignalHandlers(kQuitWatchdog);
  if (!runtime_->Boot()) return 1;
  announceScene_(*runtime_);

  started_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point lastFlush = started_;
  while (!runtime_->HasQuit() && (!options_.frames || frame_ < *options_.frames)) {
    FlushOutputIfDue(lastFlush);
    if (engine::QuitSignalReceived()) game_->platform->RequestQuit();
    frontEnd.PollInput(*this);
    // Before the frame, and also while no frame runs: an edit made in another window is taken in then.
    if (watch_) watch_->Poll();
    // While the player is away nothing of the game advances, the drivers included; a quit still
    // gets its frame, so the game quits (and saves) as it would on a phone.
    if (!frontEnd.MayStep(*this) && !game_->platform->QuitRequested()) {
      frontEnd.Idle(*this);
      continue;
    }
    if (!drivers_->BeforeFrame()) break;
    const double seconds = pinnedSeconds_.value_or(frontEnd.FrameSeconds());
    clock_.SetStep(seconds);
    frontEnd.BeginFrame(seconds);
    if (options_.debugHangFrame == frame_) HangForever(frame_);
    runtime_->Step();
    ++frame_;
    announceScene_(*runtime_);
    frontEnd.Present(*this);
    frontEnd.Pace(*this);
  }
  const bool shown = frontEnd.BeforeQuit(*this);
  runtime_->Quit();
  if (!frontEnd.AfterQuit(*this)) return 1;

  const double gameSeconds = runtime_->GetTime().time;
  if (frontEnd.ReportsSpeed(*this)) {
    // How much faster than real time the game ran: what a soak or benchmark run gains.
    const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    std::printf("[arena] quit after %lld frames (%.2f s of game time, %.1fx real time)\n",
                static_cast<long long>(frame_), gameSeconds, wallSeconds > 0.0 ? gameSeconds / wallSeconds : 0.0);
  } else {
    std::printf("[arena] quit after %lld frames (%.2f s of game time)\n", static_cast<long long>(frame_), gameSeconds);
  }
  // The save component has logged why; the exit code tells whoever ran the game that the progress of
  // this run was not kept. A script that failed (until-scene timed out) fails the run too.
  const bool saveFailed = saves_.lastWrite == game::SaveResult::Failed;
  return saveFailed || !shown || drivers_->Failed() ? 1 : 0;
}

}  // namespace app
