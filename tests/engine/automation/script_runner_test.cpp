// Playing scripts against a running game: commands apply at frame boundaries, waits count frames and
// real seconds, taps hold for one frame, clicks and sends reach components, failures are reported.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "automation_test_support.h"
#include "engine/automation/script_runner.h"
#include "engine/core/scene.h"
#include "engine/input/on_screen_control.h"
#include "engine/ui/button.h"

namespace {

using automation_test::Gauge;
using automation_test::World;
using engine::automation::ScriptState;
using testing::HasSubstr;

// A Menu scene with one object for each way a click or control can succeed or be refused, and a
// Level scene to switch to. The Gauge on Dial gathers the effects for the tests to read.
class ScriptRunner : public testing::Test {
 protected:
  ScriptRunner() {
    world.scenes.Add("Menu", [](engine::Runtime& runtime, engine::Scene& scene) {
      auto& dial = runtime.CreateObject("Dial", &scene);
      dial.AddComponent<Gauge>();
      auto& press = runtime.CreateObject("Press Me", &scene);
      auto& button = press.AddComponent<engine::ui::Button>();
      // The buttons add different amounts, 2, 100 and 1000, so Dial's count alone tells which of
      // them fired.
      button.onClick.actions.push_back({&dial, "Add", 2});
      auto& locked = runtime.CreateObject("Locked", &scene);
      auto& lockedButton = locked.AddComponent<engine::ui::Button>();
      lockedButton.interactable = false;
      lockedButton.onClick.actions.push_back({&dial, "Add", 100});
      auto& hidden = runtime.CreateObject("Hidden", &scene);
      hidden.AddComponent<engine::ui::Button>().onClick.actions.push_back({&dial, "Add", 1000});
      hidden.SetActive(false);
      auto& controls = runtime.CreateObject("Controls", &scene);
      // The parameter is generic because the stick, pad and button are different types that share
      // the controlName field.
      auto addControl = [&](auto& control, const char* name) { control.controlName = name; };
      addControl(runtime.CreateObject("Stick", &scene).AddComponent<engine::input::OnScreenStick>(), "Joystick0");
      addControl(runtime.CreateObject("Pad", &scene).AddComponent<engine::input::OnScreenTouchpad>(), "Touchpad0");
      addControl(runtime.CreateObject("Attack", &scene).AddComponent<engine::input::OnScreenButton>(), "Attack");
      auto& sprint = runtime.CreateObject("Sprint", &scene);
      addControl(sprint.AddComponent<engine::input::OnScreenButton>(), "Sprint");
      // Sprint is active itself but hidden through its inactive parent, which makes it a control
      // that exists and is not shown.
      sprint.SetParent(&controls);
      controls.SetActive(false);
    });
    world.scenes.Add("Level",
                     [](engine::Runtime& runtime, engine::Scene& scene) { runtime.CreateObject("Floor", &scene); });
  }

  /// Runs `text` as the app does (with `reloads` for `wait-reload`, when given); returns the final state
  /// and the frames run.
  std::pair<ScriptState, int> Run(const std::string& text,
                                  engine::automation::ScriptRunner::ReloadSource reloads = nullptr) {
    std::string error;
    auto script = engine::automation::ParseScript(text, "test.txt", error, nullptr, &world.input);
    EXPECT_TRUE(script) << error;
    // These checks are EXPECT because ASSERT can only be used in functions that return void.
    EXPECT_TRUE(world.runtime.Boot());
    engine::automation::ScriptRunner runner(std::move(*script), world.runtime, world.input, world.probe);
    runner.SetReloadSource(std::move(reloads));
    int frames = 0;
    // BeforeFrame applies the commands that are due, and then the frame runs with them in effect.
    // The cap stops a script that would never end; the state is then still Running, which the
    // tests' state checks reject.
    while (runner.BeforeFrame() == ScriptState::Running && frames < 100000) {
      world.runtime.Step();
      ++frames;
    }
    return {runner.State(), frames};
  }

  // Looks the object up on each call, so it reads the live component; a scene holding Dial must be
  // loaded.
  Gauge& Dial() { return *world.probe.FindObject("Dial")->GetComponent<Gauge>(); }

  World world;
};

TEST_F(ScriptRunner, FramesAndWaitsRunThatManyFrames) {
  // 0.5 s at 1/60 s is 30 frames.
  auto [state, frames] = Run("frames 10\nwait 0.5\nframes 0\n");
  EXPECT_EQ(state, ScriptState::Finished);
  // 10 + 30 + 0: "frames 0" must not cost a frame.
  EXPECT_EQ(frames, 40);
}

TEST_F(ScriptRunner, ATapHoldsTheKeyForExactlyOneFrame) {
  auto [state, frames] = Run("frames 2\nkey L tap\nframes 3\nkey L down\nframes 2\nkey L up\nframes 1\n");
  EXPECT_EQ(state, ScriptState::Finished);
  // The tap takes a frame of its own, so the total is 2 + 1 + 3 + 2 + 1 = 9. L is held for the
  // tap's one frame and the two between down and up, which makes three held frames from two
  // presses.
  EXPECT_EQ(frames, 9);
  EXPECT_EQ(Dial().lHeldFrames, 3);
  EXPECT_EQ(Dial().lDowns, 2);
}

TEST_F(ScriptRunner, AxesHoldUntilChanged) {
  // The axis is set once and never released, so the value read after the last of the three frames
  // shows that it was held.
  Run("axis Horizontal -0.5\nframes 3\n");
  EXPECT_FLOAT_EQ(Dial().lastHorizontal, -0.5f);
}

TEST_F(ScriptRunner, OnScreenControlsHoldTheirValuesAndTapForOneFrame) {
  auto [state, frames] =
      Run("frames 1\nstick Joystick0 1 1\ntouchpad Touchpad0 -0.25 0\ntouch-button Attack tap\nframes 2\n"
          "touch-button Attack down\nframes 2\ntouch-button Sprint tap\nstick Attack 1 0\n");
  EXPECT_EQ(state, ScriptState::Finished);
  // 1 + 1 for the Attack tap + 2 + 2 = 6. The tap on the hidden Sprint is refused and so takes no
  // frame.
  EXPECT_EQ(frames, 6);
  // The vector (1, 1) has length √2, so each part becomes 1/√2, about 0.707.
  EXPECT_NEAR(Dial().lastStickVertical, std::sqrt(0.5f), 1e-5f);  // scaled onto the unit circle
  EXPECT_FLOAT_EQ(Dial().lastPadHorizontal, -0.25f);
  EXPECT_EQ(Dial().attackDowns, 2);
  EXPECT_EQ(Dial().attackHeldFrames, 3);
  EXPECT_EQ(world.sink.Count("[script] touch-button Sprint: no on-screen control with this name is shown"), 1);
  // Attack is a shown control but of another kind, so the message differs from the one for a
  // hidden name.
  EXPECT_EQ(world.sink.Count("[script] stick Attack: it is not a stick"), 1);
}

TEST_F(ScriptRunner, ClicksReachShownInteractableButtonsOnlyAndSayWhyNot) {
  auto [state, frames] =
      Run("frames 1\nclick \"Press Me\"\nclick Locked\nclick Hidden\nclick Dial\nclick Ghost\nframes 1\n");
  EXPECT_EQ(state, ScriptState::Finished);
  // Only Press Me fired; Locked would have brought the count to 102 and Hidden to 1002. Each
  // refused click leaves a message and the script goes on.
  EXPECT_EQ(Dial().count, 2);
  EXPECT_EQ(world.sink.Count("[script] click Locked: not interactable"), 1);
  EXPECT_EQ(world.sink.Count("[script] click Hidden: hidden"), 1);
  EXPECT_EQ(world.sink.Count("[script] click Dial: it has no button or pointer-click receiver"), 1);
  EXPECT_EQ(world.sink.Count("[script] click Ghost: no object with this name"), 1);
}

TEST_F(ScriptRunner, SendSetAndInspectWorkOnTheLiveGame) {
  Run("frames 1\nsend Dial Add 5\nsend Dial Ping\nset Dial Gauge label \"renamed\"\nset Dial Gauge count "
      "\"x\"\ninspect Dial Gauge\n");
  // Still 5 after the attempt to set the count to "x": the refused value changed nothing, and the
  // inspect that follows still ran.
  EXPECT_EQ(Dial().count, 5);
  EXPECT_EQ(Dial().pings, 1);
  EXPECT_EQ(Dial().label, "renamed");
  EXPECT_TRUE(world.sink.Contains("[script] test.txt:5: set Dial Gauge count: expected an integer"));
  EXPECT_TRUE(world.sink.Contains("[inspect] Dial Gauge {"));
  EXPECT_TRUE(world.sink.Contains("\"count\":5"));
}

TEST_F(ScriptRunner, UntilSceneWaitsForTheSceneOrFailsAfterItsTime) {
  auto [state, frames] = Run("frames 1\nuntil-scene Level 2\nquit\nframes 5\n");
  EXPECT_EQ(state, ScriptState::Failed);
  // One frame, then two seconds at 1/60 s, which is 120 more. The tolerance of one allows for
  // rounding when the frame times are summed. The failure ends the script, so the last "frames 5"
  // adds nothing.
  EXPECT_NEAR(frames, 121, 1);
  EXPECT_TRUE(world.sink.Contains("[script] test.txt:2: until-scene Level: still in \"Menu\""));
}

TEST_F(ScriptRunner, WaitReloadEndsOnAnOutcomeNoWaitHasSeenAndFailsWhenNoneComes) {
  // The host's reload count: one outcome before the script runs, a second after a few frames.
  int polls = 0;
  auto reloads = [&polls] {
    ++polls;
    return engine::automation::ScriptRunner::ReloadStatus{polls < 5 ? 1u : 2u, polls < 5 ? "first" : "second"};
  };
  auto [state, frames] = Run("wait-reload 30\nwait-reload 30\nwait-reload 0\nframes 5\n", reloads);
  EXPECT_EQ(state, ScriptState::Failed);
  // Poll 1 ends the first wait. The second has already seen outcome 1, so polls 2, 3 and 4 each
  // cost a frame and poll 5 ends it, giving three. The third wait has no time at all and fails
  // without a frame.
  EXPECT_EQ(frames, 3) << "the first wait ends at once, the second once the count moves";
  EXPECT_TRUE(world.sink.Contains("[script] wait-reload: first"));
  EXPECT_TRUE(world.sink.Contains("[script] wait-reload: second"));
  EXPECT_TRUE(world.sink.Contains("[script] test.txt:3: wait-reload: the content was neither reloaded nor refused"));
}

TEST_F(ScriptRunner, UntilSceneEndsOnTheFrameTheSceneIsActive) {
  std::string error;
  auto script = engine::automation::ParseScript("until-scene Level\nquit\nframes 50\n", "t", error);
  ASSERT_TRUE(world.runtime.Boot());
  engine::automation::ScriptRunner runner(std::move(*script), world.runtime, world.input, world.probe);
  int frames = 0;
  while (runner.BeforeFrame() == ScriptState::Running) {
    // The load is requested before the fourth step, which makes Level active. The next BeforeFrame
    // sees it and goes straight on to "quit", so the count ends at 4.
    if (frames == 3) world.runtime.LoadScene("Level");
    world.runtime.Step();
    ++frames;
  }
  EXPECT_EQ(runner.State(), ScriptState::Finished);
  EXPECT_EQ(world.runtime.ActiveScene().Name(), "Level");
  EXPECT_EQ(frames, 4);
}

}  // namespace
