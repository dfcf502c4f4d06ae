// A window session recorded through the input router replays through the script runner to the same
// end state: the recorder round trip, without a window.

#include <gtest/gtest.h>

#include "engine/automation/game_probe.h"
#include "engine/automation/script.h"
#include "engine/automation/script_recorder.h"
#include "engine/automation/script_runner.h"
#include "engine/content/registry.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/input/on_screen_control.h"
#include "engine/render/input_router.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_click_receiver.h"
#include "engine/ui/rect_transform.h"
#include "support/input_bindings.h"

namespace {

using engine::input::Key;

/// Sums what the game would read each frame, weighted by the frame time.
class Tracker : public engine::Component {
 public:
  double time = 0.0;
  double forward = 0.0;
  double stick = 0.0;
  int attacks = 0;
  int clicks = 0;

 protected:
  // Weighting by the frame time makes the sums depend on both the input and the length of each
  // frame, so a replay that shifts an input by a frame or alters a duration gives different
  // totals.
  void OnTick() override {
    auto* input = GetRuntime().Module<engine::input::Input>();
    const double dt = GetTime().deltaTime;
    time += dt;
    forward += input->GetAxis("Vertical") * dt;
    stick += input->GetControlAxis("Joystick0", "Horizontal") * dt;
    if (input->GetButtonDown("Fire1")) ++attacks;
  }
};

/// One run of a little game: a stick, a clickable box and a tracker, on a fixed-step clock.
struct Session {
  // The input is provided before any widget exists, so the stick finds it when it is created. The
  // screen matches the canvas's reference resolution, which makes one canvas unit one pixel and
  // lets the test give pointer positions in canvas coordinates.
  Session() {
    input.UseTime(runtime.GetTime());
    input.UseBindings(arena_test::ShippedBindings());
    runtime.Provide(&input);
    runtime.SetScreenSize({1000.0f, 500.0f});
    engine::SceneObject& root = runtime.CreateObject("Canvas");
    root.AddComponent<engine::ui::RectTransform>();
    root.AddComponent<engine::ui::Canvas>().referenceResolution = {1000.0f, 500.0f};
    engine::SceneObject& pad = Widget(root, "Joystick", {0.0f, 0.0f}, {200.0f, 200.0f});
    pad.AddComponent<engine::input::OnScreenStick>().controlName = "Joystick0";
    tracker = &runtime.CreateObject("Tracker").AddComponent<Tracker>();
    Widget(root, "Ok", {400.0f, 300.0f}, {100.0f, 100.0f})
        .AddComponent<engine::ui::PointerClickReceiver>()
        .AddEntry([this] { ++tracker->clicks; });
  }
  ~Session() { runtime.Provide<engine::input::Input>(nullptr); }

  engine::SceneObject& Widget(engine::SceneObject& parent, std::string name, glm::vec2 corner, glm::vec2 size) {
    engine::SceneObject& object = runtime.CreateObject(std::move(name));
    object.SetParent(&parent, false);
    auto& rect = object.AddComponent<engine::ui::RectTransform>();
    // With anchors and pivot all at the lower left, anchoredPosition is simply the widget's
    // lower-left corner in its parent.
    rect.anchorMin = rect.anchorMax = rect.pivot = {0.0f, 0.0f};
    rect.anchoredPosition = corner;
    rect.sizeDelta = size;
    object.AddComponent<engine::ui::Image>();
    return object;
  }

  engine::input::Input input;
  engine::FixedStepClock clock{1.0 / 60.0};
  engine::TestPlatform platform;
  engine::Log log;
  // Declared after the clock, platform and log it is built from, so it is also destroyed before
  // them.
  engine::Runtime runtime{{clock, platform, log, nullptr}};
  Tracker* tracker = nullptr;
};

TEST(SessionReplay, ARecordedSessionReplaysToTheSameEndState) {
  std::string text;
  struct Totals {
    double time, forward, stick;
    int attacks, clicks;
  } live{};
  {
    Session session;
    engine::automation::ScriptRecorder recorder;
    engine::render::InputRouter router(session.runtime, session.input, &recorder);
    recorder.Screen({1000.0f, 500.0f});
    // Frames of uneven length, as the wall clock gives them, with input between them.
    const double durations[] = {0.016, 0.021, 0.0166667, 0.033, 0.012, 0.016, 0.016, 0.019};
    // Counts frames to pick a duration; the 15 frames below run through the eight durations once
    // and then reuse the first seven.
    int n = 0;
    auto frame = [&] {
      const double seconds = durations[n++ % 8];
      // Routed input is settled before the frame's length is recorded and the step taken, so in
      // the script each input stands ahead of the frame that first sees it.
      router.BeforeFrame();
      session.clock.SetStep(seconds);
      recorder.Frame(seconds);
      session.runtime.Step();
    };
    frame();
    router.Key(Key::W, true);
    frame();
    frame();
    // Lands on the centre of the 200 by 200 stick; the move then pulls it 40 units right, giving a
    // positive horizontal value.
    router.PointerDown(3, {100.0f, 100.0f});
    router.PointerMove(3, {140.0f, 100.0f});
    // Held for exactly one frame, which must count as one attack.
    router.Key(Key::J, true);
    frame();
    router.Key(Key::J, false);
    router.PointerUp(3, {140.0f, 100.0f});
    // Press and release at the centre of the Ok box with no frame between them: the click has to
    // survive both live and in the replay.
    router.PointerDown(-1, {450.0f, 350.0f});
    router.PointerUp(-1, {450.0f, 350.0f});
    for (int i = 0; i < 5; ++i) frame();
    router.Key(Key::W, false);
    for (int i = 0; i < 6; ++i) frame();
    recorder.Quit();
    text = recorder.Text();
    const Tracker& t = *session.tracker;
    // Copied out because the tracker dies with the session at the end of this block.
    live = {t.time, t.forward, t.stick, t.attacks, t.clicks};
  }
  // Without these checks, a recording in which nothing happened would match its replay trivially.
  ASSERT_GT(live.forward, 0.0);
  ASSERT_GT(live.stick, 0.0);
  ASSERT_EQ(live.attacks, 1);
  ASSERT_EQ(live.clicks, 1);
  EXPECT_NE(text.find("dt 0.021\n"), std::string::npos) << text;

  std::string error;
  // Serves only to give the parser the bindings; the replay drives its own input.
  engine::input::Input bound;
  bound.UseBindings(arena_test::ShippedBindings());
  auto script = engine::automation::ParseScript(text, "session.txt", error, nullptr, &bound);
  ASSERT_TRUE(script) << error << "\n" << text;
  Session replay;
  engine::content::Registry registry;
  engine::automation::GameProbe probe(replay.runtime, registry, nullptr);
  engine::automation::ScriptRunner runner(std::move(*script), replay.runtime, replay.input, probe);
  // Each recorded duration replaces the clock's default step of 1/60 before the runtime steps.
  runner.SetFrameTimeHandler([&](double seconds) { replay.clock.SetStep(seconds); });
  while (runner.BeforeFrame() == engine::automation::ScriptState::Running) replay.runtime.Step();
  EXPECT_EQ(runner.State(), engine::automation::ScriptState::Finished);
  // Compared exactly, not within a tolerance: the durations must come back from the text as the
  // same doubles and be summed over the same frames.
  EXPECT_EQ(replay.tracker->time, live.time);
  EXPECT_EQ(replay.tracker->forward, live.forward);
  EXPECT_EQ(replay.tracker->stick, live.stick);
  EXPECT_EQ(replay.tracker->attacks, live.attacks);
  EXPECT_EQ(replay.tracker->clicks, live.clicks);
}

}  // namespace
