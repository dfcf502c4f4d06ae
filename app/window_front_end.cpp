#include "app/window_front_end.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

#include "app/ads_overlay.h"
#include "app/inspector_commands.h"
#include "app/session.h"
#include "engine/automation/inspector.h"
#include "engine/automation/script_recorder.h"
#include "engine/core/clock.h"
#include "engine/core/runtime.h"
#include "engine/render/effects.h"
#include "engine/render/input_router.h"
#include "engine/render/overlays.h"
#include "engine/render/scene_view.h"
#include "engine/render/widget_draw_list.h"
#include "engine/render/window/audio_device.h"
#include "engine/render/window/inspector_overlay.h"
#include "engine/render/window/scene_renderer.h"
#include "engine/render/window/screenshot.h"
#include "engine/render/window/texture_cache.h"
#include "engine/render/window/widget_painter.h"
#include "engine/render/window/window.h"
#include "engine/ui/font.h"

namespace app {
namespace {

namespace render = engine::render;

constexpr int kDefaultFrameRate = 60;
// How long a turn without frames waits for the window's next event: short enough that a quit signal
// is seen at once.
constexpr int kIdleMilliseconds = 100;

/// Scenes without a camera or widgets (the start-up and splash scenes, a scene being loaded) show a
/// loading screen of their own.
void LoadingScreen(glm::vec2 screen, std::vector<render::WidgetDraw>& out) {
  out.push_back(render::FullScreenPanel(screen, {0.07f, 0.08f, 0.12f, 1.0f}));
  const float title = screen.y * 0.12f;
  const float line = screen.y * 0.045f;
  const engine::ui::Font& font = engine::ui::Font::Default();
  const float titleWidth = font.Measure("ARENA", title);
  const float lineWidth = font.Measure("Loading…", line);
  out.push_back(
      render::TextLine("ARENA", {(screen.x - titleWidth) * 0.5f, screen.y * 0.36f}, title, {1.0f, 0.8f, 0.3f, 1.0f}));
  out.push_back(render::TextLine("Loading…", {(screen.x - lineWidth) * 0.5f, screen.y * 0.56f}, line,
                                 {0.85f, 0.88f, 0.95f, 1.0f}));
}

}  // namespace

bool WindowAvailable() { return render::Window::DisplayAvailable(); }

/// What the window front end is made of; the parts that need the session come with Attach.
struct WindowFrontEnd::Parts {
  render::Window window;
  // Made once the window is open: they hold the window's drawing objects.
  std::unique_ptr<render::SceneRenderer> renderer;
  std::unique_ptr<render::WidgetPainter> painter;
  std::unique_ptr<render::TextureCache> textures;
  std::unique_ptr<render::AudioDevice> audio;
  render::Effects effects;
  render::Overlays overlays;
  // The ad and the consent form on screen are drawn over the game and take its clicks while up.
  std::unique_ptr<AdsOverlay> adsOverlay;
  std::optional<engine::automation::ScriptRecorder> recorder;
  std::unique_ptr<render::InputRouter> router;
  // The inspector over the game (F1, or shown from the start with --inspector).
  std::unique_ptr<render::InspectorOverlay> inspectorOverlay;
  std::unique_ptr<engine::automation::Inspector> inspector;
  engine::WallClock wall;
};

WindowFrontEnd::WindowFrontEnd(const RunOptions& options)
    : options_(options), parts_(std::make_unique<Parts>()), presence_(options.screenshot.empty()) {}

WindowFrontEnd::~WindowFrontEnd() = default;

WindowFrontEnd::OpenResult WindowFrontEnd::Open() {
  const bool screenshotRun = !options_.screenshot.empty();
  render::WindowSettings settings;
  settings.size = options_.windowSize;
  settings.fullscreen = options_.fullscreen;
  settings.hidden = screenshotRun;
  settings.vsync = !screenshotRun;
  if (std::string error = parts_->window.Open(settings); !error.empty()) return {error, true};
  parts_->renderer = std::make_unique<render::SceneRenderer>();
  parts_->painter = std::make_unique<render::WidgetPainter>();
  if (std::string error = parts_->renderer->Init(); !error.empty()) return {"cannot draw: " + error, false};
  const std::filesystem::path font = options_.contentDir / "fonts" / "DejaVuSans.ttf";
  if (std::string error = parts_->painter->Init(font); !error.empty()) return {"cannot draw: " + error, false};
  parts_->inspectorOverlay = std::make_unique<render::InspectorOverlay>();
  if (std::string error = parts_->inspectorOverlay->Init(parts_->window, font); !error.empty())
    return {"cannot draw the inspector: " + error, false};
  parts_->inspectorOverlay->SetShown(options_.inspector);
  parts_->window.SetEventFilter(parts_->inspectorOverlay.get());
  return {};
}

std::string WindowFrontEnd::Attach(Session& session) {
  Parts& p = *parts_;
  p.textures = std::make_unique<render::TextureCache>(options_.contentDir, &session.GetLog());
  p.audio = std::make_unique<render::AudioDevice>(options_.contentDir, session.GetLog());
  if (std::string error = p.audio->Open(); !error.empty()) std::printf("[arena] %s\n", error.c_str());
  p.adsOverlay = std::make_unique<AdsOverlay>(session.Ads().ads);
  p.adsOverlay->Install(p.overlays);
  // A refused content edit stays on screen, over everything, until the files load again.
  if (const ContentWatch* watch = session.Watch()) watch->Install(p.overlays);

  if (!options_.record.empty()) p.recorder.emplace();
  engine::automation::ScriptRecorder* recorder = p.recorder ? &*p.recorder : nullptr;
  p.adsOverlay->Record(recorder);
  if (game::Autoplay* bot = session.Drivers().Bot()) bot->RecordTo(recorder);
  session.Pause().RecordTo(recorder);
  // The router reads its keys, pointer and controller mappings from the input's bindings.
  p.router = std::make_unique<render::InputRouter>(session.GetRuntime(), session.GetInput(), recorder);
  p.inspector = std::make_unique<engine::automation::Inspector>(session.GetRuntime(), session.Probe());
  AddInspectorCommands(session.Ads().extensions, p.inspector.get());
  SetScreen(session);
  return {};
}

void WindowFrontEnd::SetScreen(Session& session) {
  const glm::vec2 screen(parts_->window.DrawableSize());
  session.GetRuntime().SetScreenSize(screen);
  parts_->router->SetOverlays(&parts_->overlays, screen);
  if (parts_->recorder) parts_->recorder->Screen(screen);
}

void WindowFrontEnd::PollInput(Session& session) {
  const render::WindowEvents events = parts_->window.Poll(*parts_->router);
  // The last frame runs with the quit requested, as it would on a phone.
  if (events.quit) session.GetPlatform().RequestQuit();
  if (events.resized) SetScreen(session);
  if (events.focused) presence_.Focus(*events.focused);
  if (events.minimised) presence_.Minimised(*events.minimised);
  // While no frames run, the last one is shown again when the desktop lost the window's picture.
  if (events.exposed && !presence_.Present()) {
    Draw(session, 0.0f);
    parts_->window.SwapBuffers();
  }
}

bool WindowFrontEnd::MayStep(Session& session) {
  switch (presence_.Next(session.GetPlatform().QuitRequested())) {
    case WindowPresence::Turn::Run: break;
    case WindowPresence::Turn::Resume:
      // The first frame back reads 0, as the first frame of the run does, not the time away.
      parts_->wall = engine::WallClock();
      parts_->audio->Pause(false);
      break;
    case WindowPresence::Turn::Stop: parts_->audio->Pause(true); return false;
    case WindowPresence::Turn::Wait: return false;
  }
  if (!InspectorTurn()) return false;
  parts_->router->BeforeFrame();
  return true;
}

bool WindowFrontEnd::InspectorTurn() {
  using Turn = engine::automation::InspectorFrames::Turn;
  // A hidden inspector holds nothing: its pause and speed apply while it shows.
  const Turn turn = parts_->inspectorOverlay->Shown() ? parts_->inspector->Frames().Next() : Turn::Run;
  const bool wasHeld = held_;
  held_ = turn != Turn::Run;
  stepping_ = turn == Turn::Step;
  holding_ = turn == Turn::Hold;
  if (held_ || wasHeld) parts_->audio->Pause(held_);
  // The first frame after a pause does not count the time paused, as the first frame back from the
  // background does not.
  if (wasHeld && !held_) parts_->wall = engine::WallClock();
  return !holding_;
}

void WindowFrontEnd::Idle(Session& session) {
  if (!holding_) {
    parts_->window.WaitForEvent(kIdleMilliseconds);
    return;
  }
  // Paused by the inspector: the game's frames stop, the window still draws and the inspector works.
  holding_ = false;
  Draw(session, static_cast<float>(options_.frameSeconds));
  parts_->window.SwapBuffers();
  Pace(session);
}

double WindowFrontEnd::FrameSeconds() {
  // The frame's duration: measured on the wall clock, or pinned by a screenshot run.
  // Kept to the frames a script can pin, so a recording replays as it ran (the first frame measures 0).
  // A step of the paused inspector lasts the fixed frame time; its speed multiplies every frame's.
  measuredSeconds_ = std::clamp(parts_->wall.NextFrameSeconds(), engine::kMinFrameSeconds, engine::kMaxFrameSeconds);
  double seconds = options_.screenshot.empty() && !stepping_ ? measuredSeconds_ : options_.frameSeconds;
  if (parts_->inspectorOverlay->Shown()) seconds = parts_->inspector->Frames().Scale(seconds);
  return std::clamp(seconds, engine::kMinFrameSeconds, engine::kMaxFrameSeconds);
}

void WindowFrontEnd::BeginFrame(double seconds) {
  if (parts_->recorder) parts_->recorder->Frame(seconds);
}

void WindowFrontEnd::Draw(Session& session, float seconds) {
  Parts& p = *parts_;
  engine::Runtime& runtime = session.GetRuntime();
  const glm::ivec2 drawable = p.window.DrawableSize();
  const glm::vec2 screen(drawable);
  const render::SceneView view = render::BuildSceneView(runtime, screen.x / screen.y);
  p.renderer->Draw(view, p.effects, *p.textures, drawable);
  render::WidgetView widgetView;
  widgetView.screenPixels = screen;
  if (view.camera) widgetView.viewProjection = view.projection * view.view;
  widgetView.pressed = p.router->PressedWidget();
  std::vector<render::WidgetDraw> widgets = render::BuildWidgetDrawList(runtime, widgetView);
  if (!view.camera && widgets.empty()) LoadingScreen(screen, widgets);
  p.overlays.Draw(screen, widgets);
  p.painter->Paint(widgets, *p.textures, drawable, seconds);
  if (p.inspectorOverlay->Shown()) {
    p.inspector->Refresh();
    p.inspectorOverlay->Draw(*p.inspector, drawable);
  }
}

void WindowFrontEnd::Present(Session& session) {
  engine::Runtime& runtime = session.GetRuntime();
  parts_->audio->Update(runtime);
  parts_->effects.Update(runtime, runtime.GetTime().deltaTime);
  Draw(session, static_cast<float>(measuredSeconds_));
  parts_->window.SwapBuffers();
}

void WindowFrontEnd::Pace(Session& session) {
  if (!options_.screenshot.empty()) return;
  if (deadline_ == std::chrono::steady_clock::time_point{}) deadline_ = session.Started();
  const int target = session.GetPlatform().TargetFrameRate();
  const int fps = target > 0 ? target : kDefaultFrameRate;
  deadline_ +=
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / fps));
  const auto now = std::chrono::steady_clock::now();
  // A frame that ran late starts the schedule afresh instead of rushing to catch up.
  if (deadline_ < now) deadline_ = now;
  std::this_thread::sleep_until(deadline_);
}

bool WindowFrontEnd::BeforeQuit(Session& session) {
  if (options_.screenshot.empty()) return true;
  // The picture of the state the run ended in, drawn again so it is in the back buffer to read.
  Draw(session, 0.0f);
  const glm::ivec2 drawable = parts_->window.DrawableSize();
  if (std::string error = render::WriteScreenshot(options_.screenshot, drawable); !error.empty()) {
    std::fprintf(stderr, "arena: %s\n", error.c_str());
    return false;
  }
  std::printf("[arena] screenshot %s (%dx%d)\n", options_.screenshot.string().c_str(), drawable.x, drawable.y);
  return true;
}

bool WindowFrontEnd::AfterQuit(Session&) {
  if (!parts_->recorder) return true;
  engine::automation::ScriptRecorder& recorder = *parts_->recorder;
  recorder.Quit();
  std::ofstream out(options_.record, std::ios::binary | std::ios::trunc);
  out << recorder.Text();
  if (!out) {
    std::fprintf(stderr, "arena: cannot write %s\n", options_.record.string().c_str());
    return false;
  }
  std::printf("[arena] recorded %lld frames to %s\n", static_cast<long long>(recorder.FrameCount()),
              options_.record.string().c_str());
  return true;
}

}  // namespace app
