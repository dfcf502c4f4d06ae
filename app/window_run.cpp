#include "app/window_run.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "app/ads_overlay.h"
#include "app/ads_setup.h"
#include "app/game_setup.h"
#include "app/run_drivers.h"
#include "app/runtime_modules.h"
#include "engine/automation/game_probe.h"
#include "engine/automation/script_recorder.h"
#include "engine/content/content_library.h"
#include "engine/core/quit_signals.h"
#include "engine/core/runtime.h"
#include "engine/render/effects.h"
#include "engine/render/input_router.h"
#include "engine/render/overlays.h"
#include "engine/render/scene_view.h"
#include "engine/render/widget_draw_list.h"
#include "engine/render/window/audio_device.h"
#include "engine/render/window/scene_renderer.h"
#include "engine/render/window/screenshot.h"
#include "engine/render/window/texture_cache.h"
#include "engine/render/window/widget_painter.h"
#include "engine/render/window/window.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "game/state/save_load.h"

namespace app {
namespace {

namespace render = engine::render;

constexpr int kDefaultFrameRate = 60;

/// Scenes without a camera or widgets (the start-up and splash scenes, a scene being loaded) show a
/// loading screen of their own.
void LoadingScreen(glm::vec2 screen, std::vector<render::WidgetDraw>& out) {
  out.push_back(render::FullScreenPanel(screen, {0.07f, 0.08f, 0.12f, 1.0f}));
  const float title = screen.y * 0.12f;
  const float line = screen.y * 0.045f;
  const engine::ui::Font& font = engine::ui::Font::Default();
  const float titleWidth = font.Measure("ARENA", title);
  const float lineWidth = font.Measure("Loading…", line);
  out.push_back(render::TextLine("ARENA", {(screen.x - titleWidth) * 0.5f, screen.y * 0.36f}, title, {1.0f, 0.8f, 0.3f, 1.0f}));
  out.push_back(render::TextLine("Loading…", {(screen.x - lineWidth) * 0.5f, screen.y * 0.56f}, line, {0.85f, 0.88f, 0.95f, 1.0f}));
}

}  // namespace

bool WindowAvailable() { return render::Window::DisplayAvailable(); }

int RunWindowed(const WindowOptions& options) {
  constexpr int kUsageError = 2;
  // The simulated SDK outlives the runtime: the game's last objects still reach it as they go.
  std::unique_ptr<AdsSetup> ads = SetUpAds(options.adsConfig, options.adsDebug);
  if (!ads) return 1;
  // Files the run will write are checked now, before the game starts, not found unwritable at the end.
  for (const std::filesystem::path& file : {options.screenshot, options.record}) {
    if (file.empty()) continue;
    std::ofstream probe(file, std::ios::binary | std::ios::trunc);
    if (!probe) {
      std::fprintf(stderr, "arena: cannot write %s\n", file.string().c_str());
      return kUsageError;
    }
  }

  std::unique_ptr<GameSetup> game = SetUpGame({options.dataDir, options.contentDir, options.seed, options.logFile});
  if (!game) return 1;
  engine::Log& log = game->log;
  engine::content::ContentLibrary& library = *game->library;
  engine::DesktopPlatform* platform = game->platform.get();
  // The modules outlive the runtime. The script's buttons and axes are those of the content's bindings.
  RuntimeModules modules(library);
  std::optional<engine::automation::Script> script;
  if (!LoadRunScript(options.script, ads->extensions, modules.input, script)) return kUsageError;

  const bool screenshotRun = !options.screenshot.empty();
  render::Window window;
  render::WindowSettings settings;
  settings.size = options.size;
  settings.fullscreen = options.fullscreen;
  settings.hidden = screenshotRun;
  settings.vsync = !screenshotRun;
  if (std::string error = window.Open(settings); !error.empty()) {
    if (options.headlessIfNoWindow) {
      std::printf("[arena] no window (%s): running headless\n", error.c_str());
      std::fflush(stdout);
      return kNoWindow;
    }
    std::fprintf(stderr, "arena: %s\n", error.c_str());
    return 1;
  }
  render::SceneRenderer renderer;
  render::WidgetPainter painter;
  if (std::string error = renderer.Init(); !error.empty()) {
    std::fprintf(stderr, "arena: cannot draw: %s\n", error.c_str());
    return 1;
  }
  if (std::string error = painter.Init(options.contentDir / "fonts" / "DejaVuSans.ttf"); !error.empty()) {
    std::fprintf(stderr, "arena: cannot draw: %s\n", error.c_str());
    return 1;
  }
  render::TextureCache textures(options.contentDir, &log);
  render::AudioDevice audio(options.contentDir, log);
  if (std::string error = audio.Open(); !error.empty()) std::printf("[arena] %s\n", error.c_str());
  render::Effects effects;
  // The ad and the consent form on screen are drawn over the game and take its clicks while up.
  AdsOverlay adsOverlay(ads->ads);
  render::Overlays overlays;
  adsOverlay.Install(overlays);

  // The frame's duration: measured on the wall clock, or pinned by a screenshot run or a script's `dt`.
  engine::FixedStepClock clock(options.frameSeconds);
  std::optional<double> pinnedSeconds;
  if (screenshotRun) pinnedSeconds = options.frameSeconds;
  engine::Runtime runtime({clock, *platform, log, &library});
  modules.Install(runtime);
  ads->Install(runtime);
  engine::automation::GameProbe probe(runtime, game->registry, &library);
  RunDrivers drivers(std::move(script), runtime, modules.input, probe, &ads->extensions, options.autoplay,
                     options.autoplayLevels);
  if (drivers.Runner()) drivers.Runner()->SetFrameTimeHandler([&pinnedSeconds](double seconds) { pinnedSeconds = seconds; });
  std::optional<engine::automation::ScriptRecorder> recorder;
  if (!options.record.empty()) recorder.emplace();
  adsOverlay.Record(recorder ? &*recorder : nullptr);
  if (drivers.Bot()) drivers.Bot()->RecordTo(recorder ? &*recorder : nullptr);
  // Keys, pointers, the controller and what pauses follow the content's bindings, as the input does.
  render::InputRouter router(runtime, modules.input, recorder ? &*recorder : nullptr);

  auto setScreen = [&] {
    const glm::vec2 screen(window.DrawableSize());
    engine::ui::Canvas::SetScreenSize(screen);
    router.SetOverlays(&overlays, screen);
    if (recorder) recorder->Screen(screen);
  };
  setScreen();
  engine::InstallQuitSignalHandlers();
  if (!runtime.Boot()) return 1;

  SceneAnnouncer announceScene;
  announceScene(runtime);

  auto draw = [&](float seconds) {
    const glm::ivec2 drawable = window.DrawableSize();
    const glm::vec2 screen(drawable);
    const render::SceneView view = render::BuildSceneView(runtime, screen.x / screen.y);
    renderer.Draw(view, effects, textures, drawable);
    render::WidgetView widgetView;
    widgetView.screenPixels = screen;
    if (view.camera) widgetView.viewProjection = view.projection * view.view;
    widgetView.pressed = router.PressedWidget();
    std::vector<render::WidgetDraw> widgets = render::BuildWidgetDrawList(runtime, widgetView);
    if (!view.camera && widgets.empty()) LoadingScreen(screen, widgets);
    overlays.Draw(screen, widgets);
    painter.Paint(widgets, textures, drawable, seconds);
  };

  engine::WallClock wall;
  auto deadline = std::chrono::steady_clock::now();
  std::int64_t frame = 0;
  bool screenshotFailed = false;
  while (!runtime.HasQuit() && (!options.frames || frame < *options.frames)) {
    if (engine::QuitSignalReceived()) platform->RequestQuit();
    const render::WindowEvents events = window.Poll(router);
    // The last frame runs with the quit requested, as it would on a phone.
    if (events.quit) platform->RequestQuit();
    if (events.resized) setScreen();
    router.BeforeFrame();
    if (!drivers.BeforeFrame()) break;
    const double measured = wall.NextFrameSeconds();
    const double seconds = pinnedSeconds.value_or(measured);
    clock.SetStep(seconds);
    if (recorder) recorder->Frame(seconds);
    runtime.Step();
    ++frame;
    announceScene(runtime);

    audio.Update(runtime);
    effects.Update(runtime, runtime.GetTime().deltaTime);
    draw(static_cast<float>(measured));
    window.SwapBuffers();

    if (!screenshotRun) {
      const int fps = platform->TargetFrameRate() > 0 ? platform->TargetFrameRate() : kDefaultFrameRate;
      deadline += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / fps));
      const auto now = std::chrono::steady_clock::now();
      // A frame that ran late starts the schedule afresh instead of rushing to catch up.
      if (deadline < now) deadline = now;
      std::this_thread::sleep_until(deadline);
    }
  }
  if (screenshotRun) {
    // The picture of the state the run ended in, drawn again so it is in the back buffer to read.
    draw(0.0f);
    const glm::ivec2 drawable = window.DrawableSize();
    if (std::string error = render::WriteScreenshot(options.screenshot, drawable); !error.empty()) {
      std::fprintf(stderr, "arena: %s\n", error.c_str());
      screenshotFailed = true;
    } else {
      std::printf("[arena] screenshot %s (%dx%d)\n", options.screenshot.string().c_str(), drawable.x, drawable.y);
    }
  }
  runtime.Quit();
  if (recorder) {
    recorder->Quit();
    std::ofstream out(options.record, std::ios::binary | std::ios::trunc);
    out << recorder->Text();
    if (!out) {
      std::fprintf(stderr, "arena: cannot write %s\n", options.record.string().c_str());
      return 1;
    }
    std::printf("[arena] recorded %lld frames to %s\n", static_cast<long long>(recorder->FrameCount()),
                options.record.string().c_str());
  }
  std::printf("[arena] quit after %lld frames (%.2f s of game time)\n", static_cast<long long>(frame), runtime.GetTime().time);
  const bool saveFailed = game::SaveLoad::lastWrite == game::SaveResult::Failed;
  return saveFailed || screenshotFailed || drivers.Failed() ? 1 : 0;
}

}  // namespace app
