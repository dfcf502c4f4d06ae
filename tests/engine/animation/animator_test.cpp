// The Animator's parameters and state machine: values set at once and damped, triggers consumed by
// the transition that uses them, transitions on conditions, exit times and interruption, and time
// scale 0 holding everything.

#include "engine/animation/animator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation_world.h"

namespace {

using namespace animation_test;
using Mode = AnimatorConditionMode;

// Drives one Animator at a time, or a few side by side, through short scripted scenes and reads
// back its state name, parameters and normalised time. A test builds a controller, attaches it
// with Animate, sets parameters between frames and then steps the world, so a change made before a
// step is judged by the transitions of that step. Normalised time is state time divided by clip
// length: kFrame matches the world's step, so one frame of a 0.5 s clip adds kFrame / 0.5, about
// 0.033. Refused calls and broken content are checked by counting the captured warnings and
// errors.
constexpr float kFrame = 1.0f / 60.0f;

class AnimatorTest : public AnimationWorld {};

TEST_F(AnimatorTest, StartsInTheDefaultStateWithDefaultValues) {
  auto controller = ControllerBuilder()
                        .Float("Speed", 0.5f)
                        .Bool("Grounded", true)
                        .Trigger("AttackL")
                        .State("Idle", Clip(1.0f, true))
                        .State("Walk", Clip(1.0f, true))
                        .Build();
  // "Walk" is listed second, so starting in it shows that the named default is used. The
  // controllers here that leave defaultState alone start in the first state added.
  controller->defaultState = "Walk";
  Animator& animator = Animate(controller);
  // Read before any frame has run: the start state and the default values must already be there
  // without a step.
  EXPECT_EQ(animator.CurrentStateName(), "Walk");
  EXPECT_TRUE(animator.IsInState("Walk"));
  EXPECT_FALSE(animator.IsInState("Idle"));
  EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 0.5f);
  EXPECT_TRUE(animator.GetBool("Grounded"));
  EXPECT_FALSE(animator.GetTrigger("AttackL"));
  EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.0f);
  Steps(30);
  EXPECT_TRUE(animator.IsInState("Walk"));
  // 30 frames of 1/60 s are 0.5 s, half of the 1 s clip.
  EXPECT_NEAR(animator.NormalizedTime(), 0.5f, 1e-5f);
  EXPECT_EQ(Errors() + Warnings(), 0);
}

TEST_F(AnimatorTest, SetFloatAtOnceReplacesTheValueAndStopsItsDampedMotion) {
  Animator& animator = Animate(ControllerBuilder().Float("Speed").State("Idle", Clip(1.0f, true)).Build());
  // Two damped pulls build up motion toward 1 that is still under way when the value is replaced
  // below. No frame has to run, because the time step is passed in.
  animator.SetFloat("Speed", 1.0f, 0.1f, kFrame);
  animator.SetFloat("Speed", 1.0f, 0.1f, kFrame);
  const float damped = animator.GetFloat("Speed");
  EXPECT_GT(damped, 0.0f);
  EXPECT_LT(damped, 0.5f);
  animator.SetFloat("Speed", 0.25f);
  EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 0.25f);
  // Damping toward the value it holds: no motion is left over from before.
  animator.SetFloat("Speed", 0.25f, 0.1f, kFrame);
  // Leftover speed from the first two pulls would carry the value past 0.25 here, so an exact
  // match shows that the direct set cleared it.
  EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 0.25f);
}

/// Pulls "Speed" toward `target` with `dampTime` in every tick, with the frame's time, as the player
/// and the enemy brains do.
void DriveSpeed(Animator& animator, engine_test::Probe& probe, float target, float dampTime) {
  // The hook runs inside the probe's tick, which comes before the Animator's own, so the frame's
  // transitions see the new value. The animator is captured by reference and must outlive the
  // hook; target and dampTime are copied. A second call replaces the earlier hook, which is how a
  // test changes the target midway.
  probe.on["Tick"] = [&animator, target, dampTime](engine_test::Probe& self) {
    animator.SetFloat("Speed", target, dampTime, self.GetTime().deltaTime);
  };
}

// Eighteen frames at damp time 0.1 s cover 0.3 s, three damp times. The value has to rise in each
// frame after the first, pass 0.95 and not overshoot 1.
TEST_F(AnimatorTest, DampedSetFloatFollowsTheFrameTimeAndHoldsAtTimeScaleZero) {
  Animator& animator = Animate(ControllerBuilder().Float("Speed").State("Idle", Clip(1.0f, true)).Build());
  DriveSpeed(animator, ProbeOf(animator), 1.0f, 0.1f);
  runtime.Step();  // the first frame: first-frame hooks, then the first pull
  float previous = animator.GetFloat("Speed");
  for (int i = 1; i < 18; ++i) {
    runtime.Step();
    EXPECT_GT(animator.GetFloat("Speed"), previous);
    previous = animator.GetFloat("Speed");
  }
  EXPECT_GT(animator.GetFloat("Speed"), 0.95f);
  EXPECT_LE(animator.GetFloat("Speed"), 1.0f);

  DriveSpeed(animator, ProbeOf(animator), 0.0f, 0.1f);
  runtime.SetTimeScale(0.0f);
  // Read after the target has changed to 0 but before another frame runs, so it is still the value
  // of the last upward pull. Any movement during the 30 frames at time scale 0 would show as a
  // difference from it.
  const float held = animator.GetFloat("Speed");
  Steps(30);
  EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), held);
  runtime.SetTimeScale(1.0f);
  // One frame at normal speed is enough to show that the pull toward 0 was only held and not lost.
  Steps(1);
  EXPECT_LT(animator.GetFloat("Speed"), held);
}

TEST_F(AnimatorTest, AParameterIdSetsWhatItsNameSets) {
  Animator& animator = Animate(
      ControllerBuilder().Float("Speed").Bool("Grounded").Trigger("Dead").State("Idle", Clip(1.0f, true)).Build());
  const auto speed = animator.FindParameter("Speed");
  const auto grounded = animator.FindParameter("Grounded");
  const auto dead = animator.FindParameter("Dead");
  ASSERT_TRUE(speed.Valid() && grounded.Valid() && dead.Valid());
  // Looking up an unknown name gives an invalid id and stays silent: the warning count at the end
  // of the test is still 0.
  EXPECT_FALSE(animator.FindParameter("Sped").Valid());
  animator.SetFloat(speed, 0.75f);
  animator.SetBool(grounded, true);
  animator.SetTrigger(dead);
  EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 0.75f);
  EXPECT_TRUE(animator.GetBool("Grounded"));
  EXPECT_TRUE(animator.GetTrigger("Dead"));
  // Setting by id and reading by name, then resetting and reading by id, shows that both routes
  // reach the same stored value.
  animator.ResetTrigger(dead);
  EXPECT_FALSE(animator.GetTrigger(dead));
  EXPECT_EQ(Warnings(), 0);
}

TEST_F(AnimatorTest, AnIdActsAsItsParametersNameDoesOnceBound) {
  // Content never names two parameters alike; a controller made in code can.
  auto controller =
      ControllerBuilder().Bool("Speed").Float("Speed").Float("Lean").State("Idle", Clip(1.0f, true)).Build();
  Animator& animator = Animate(controller);
  Steps(1);
  // Built by hand from the controller and the position in its parameter list. Position 0 is the
  // Bool "Speed", 1 the Float "Speed" and 2 "Lean", so this id points at the Float that shares its
  // name with an earlier Bool.
  const engine::animation::AnimatorParameterId second{controller.get(), 1};
  // The id is resolved through its parameter's name, and the first "Speed" in the list is the
  // Bool. The float set is therefore refused with a warning, and the Bool keeps its value.
  animator.SetFloat(second, 0.5f);  // "Speed" names the Bool
  EXPECT_EQ(Warnings(), 1);
  EXPECT_FALSE(animator.GetBool("Speed"));
  // Reading through the same id is a type mismatch as well: it returns 0 and adds the second
  // warning.
  EXPECT_FLOAT_EQ(animator.GetFloat(second), 0.0f);
  EXPECT_EQ(Warnings(), 2);
  const auto lean = animator.FindParameter("Lean");
  animator.SetBool(lean, true);  // of another type
  EXPECT_EQ(Warnings(), 3);
  // After the refused SetBool the id still works for its real type, damping included, and the
  // warning count stays at 3.
  animator.SetFloat(lean, 0.25f, 0.1f, kFrame);
  animator.SetFloat(lean, 0.25f, 0.1f, kFrame);
  EXPECT_GT(animator.GetFloat(lean), 0.0f);
  EXPECT_EQ(Warnings(), 3);
}

TEST_F(AnimatorTest, AnIdOfAnotherControllerIsRefused) {
  Animator& animator = Animate(ControllerBuilder().Float("Speed").State("Idle", Clip(1.0f, true)).Build());
  const auto old = animator.FindParameter("Speed");
  // The new controller has the same parameter at the same position, so only the controller
  // recorded in the id can tell the two apart.
  animator.controller = ControllerBuilder().Float("Speed").State("Idle", Clip(1.0f, true)).Build();
  animator.SetFloat(old, 0.5f);
  // The refused set leaves the new controller's default of 0. Code that swaps controllers has to
  // look its ids up again, as the next call does.
  EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 0.0f);
  EXPECT_EQ(Warnings(), 1);
  animator.SetFloat(animator.FindParameter("Speed"), 0.5f);
  EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 0.5f);
}

TEST_F(AnimatorTest, AMissingOrMistypedParameterWarnsAndChangesNothing) {
  Animator& animator =
      Animate(ControllerBuilder().Float("Speed").Trigger("AttackL").State("Idle", Clip(1.0f, true)).Build());
  struct Misuse {
    const char* what;
    std::function<void(Animator&)> call;
    const char* warning;
  };
  // Each row makes one wrong call and names the text its warning must contain. The last row shows
  // that reading with the wrong type warns just as setting does.
  const Misuse cases[] = {
      {"unknown float", [](Animator& a) { a.SetFloat("Sped", 1.0f); }, "has no parameter 'Sped'"},
      {"unknown trigger", [](Animator& a) { a.SetTrigger("Attack"); }, "has no parameter 'Attack'"},
      {"trigger as float", [](Animator& a) { a.SetFloat("AttackL", 1.0f); }, "'AttackL' is a Trigger, not a Float"},
      {"float as trigger", [](Animator& a) { a.SetTrigger("Speed"); }, "'Speed' is a Float, not a Trigger"},
      {"float as bool", [](Animator& a) { (void)a.GetBool("Speed"); }, "'Speed' is a Float, not a Bool"},
  };
  for (const Misuse& misuse : cases) {
    SCOPED_TRACE(misuse.what);
    // Emptied for each case, so that the count of 1 and the text checks below see only the warning
    // of this call.
    capture.lines.clear();
    misuse.call(animator);
    EXPECT_EQ(Warnings(), 1);
    EXPECT_TRUE(capture.Contains(misuse.warning));
    EXPECT_TRUE(capture.Contains("'Hero'"));
  }
  // Checked after all the cases: the refused calls on these two parameters must have left them at
  // their defaults.
  EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 0.0f);
  EXPECT_FALSE(animator.GetTrigger("AttackL"));
}

/// Idle, and an attack that plays once and returns at its end.
std::shared_ptr<AnimatorController> AttackController(float attackLength = 0.5f) {
  // The way back to "Idle" has an exit time and no condition, so nothing but the clip's end brings
  // the attack back. "Attack" has no transition on the trigger, which lets tests set it again
  // mid-attack and see what becomes of it. A longer attackLength leaves more frames for that.
  return ControllerBuilder()
      .Trigger("AttackL")
      .State("Idle", Clip(1.0f, true))
      .State("Attack", Clip(attackLength, false))
      .Go("Idle", "Attack")
      .When("AttackL", Mode::Set)
      .Go("Attack", "Idle")
      .ExitTime(1.0f)
      .Build();
}

// The 0.5 s attack takes 30 frames; the bound of 31 leaves one spare for rounding. The 60 idle
// frames afterwards would reveal a trigger that had not been consumed, since "Idle" would leave
// again at once.
TEST_F(AnimatorTest, ATriggerIsConsumedByTheTransitionThatUsesIt) {
  Animator& animator = Animate(AttackController());
  Steps(2);
  animator.SetTrigger("AttackL");
  EXPECT_TRUE(animator.GetTrigger("AttackL"));
  Steps(1);
  EXPECT_TRUE(animator.IsInState("Attack"));
  EXPECT_FALSE(animator.GetTrigger("AttackL"));
  // Back to idle at the attack's end, and no second attack from the one trigger.
  EXPECT_LE(StepsUntil(animator, "Idle"), 31);
  Steps(60);
  EXPECT_TRUE(animator.IsInState("Idle"));
}

TEST_F(AnimatorTest, ATriggerNoTransitionUsesStaysSetUntilReset) {
  // A 2 s attack lasts 120 frames, so the 30 frames stepped below stay well inside it.
  Animator& animator = Animate(AttackController(2.0f));
  animator.SetTrigger("AttackL");
  Steps(1);
  ASSERT_TRUE(animator.IsInState("Attack"));
  animator.SetTrigger("AttackL");  // the attack state has no transition on it
  Steps(30);
  EXPECT_TRUE(animator.GetTrigger("AttackL"));
  // This has to come before "Idle" is reached: a trigger still set there would start another
  // attack, as the next test shows.
  animator.ResetTrigger("AttackL");
  EXPECT_LE(StepsUntil(animator, "Idle"), 120);
  Steps(5);
  EXPECT_TRUE(animator.IsInState("Idle")) << "a reset trigger starts nothing";
}

TEST_F(AnimatorTest, ATriggerSetDuringAnAttackStartsTheNextOneFromIdle) {
  Animator& animator = Animate(AttackController());
  animator.SetTrigger("AttackL");
  Steps(1);
  ASSERT_TRUE(animator.IsInState("Attack"));
  Steps(10);
  animator.SetTrigger("AttackL");
  // Stops after the frame that ends in "Idle". The waiting trigger is not used in that same frame;
  // it starts the second attack one frame later.
  StepsUntil(animator, "Idle");
  Steps(1);
  EXPECT_TRUE(animator.IsInState("Attack"));
  EXPECT_FALSE(animator.GetTrigger("AttackL"));
}

TEST_F(AnimatorTest, ParameterConditionsDecideTheTransition) {
  struct Case {
    AnimatorConditionMode mode;
    float threshold;
    float speed;
    bool grounded;
    bool taken;
  };
  // Rows where speed equals the threshold (0.1 against 0.1) pin both comparisons as strict:
  // neither Greater nor Less holds on equality.
  const Case cases[] = {
      {Mode::Greater, 0.1f, 0.2f, false, true},  {Mode::Greater, 0.1f, 0.1f, false, false},
      {Mode::Greater, 0.1f, 0.0f, false, false}, {Mode::Less, 0.1f, 0.05f, false, true},
      {Mode::Less, 0.1f, 0.1f, false, false},    {Mode::True, 0.0f, 0.0f, true, true},
      {Mode::True, 0.0f, 0.0f, false, false},    {Mode::False, 0.0f, 0.0f, false, true},
      {Mode::False, 0.0f, 0.0f, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << " threshold " << c.threshold << " speed "
                                    << c.speed << " grounded " << c.grounded);
    // Greater and Less compare a number, True and False read a flag, so the mode picks which
    // parameter the condition names. For example, Less with threshold 0.1 tests "Speed", and a
    // speed of 0.05 leads to "Walk" after one frame.
    const bool onFloat = c.mode == Mode::Greater || c.mode == Mode::Less;
    auto controller = ControllerBuilder()
                          .Float("Speed")
                          .Bool("Grounded")
                          .State("Idle", Clip(1.0f, true))
                          .State("Walk", Clip(1.0f, true))
                          .Go("Idle", "Walk")
                          .When(onFloat ? "Speed" : "Grounded", c.mode, c.threshold)
                          .Build();
    Animator& animator = Animate(controller);
    animator.SetFloat("Speed", c.speed);
    animator.SetBool("Grounded", c.grounded);
    Steps(1);
    EXPECT_EQ(animator.IsInState("Walk"), c.taken);
  }
  EXPECT_EQ(Errors() + Warnings(), 0);
}

TEST_F(AnimatorTest, EveryConditionOfATransitionMustHold) {
  auto controller = ControllerBuilder()
                        .Float("Speed")
                        .Bool("Grounded")
                        .State("Idle", Clip(1.0f, true))
                        .State("Walk", Clip(1.0f, true))
                        .Go("Idle", "Walk")
                        .When("Speed", Mode::Greater, 0.5f)
                        .When("Grounded", Mode::True)
                        .Build();
  Animator& animator = Animate(controller);
  animator.SetFloat("Speed", 1.0f);
  // Several frames pass with only the speed condition met. The state must not change until the
  // second condition holds too.
  Steps(3);
  EXPECT_TRUE(animator.IsInState("Idle"));
  animator.SetBool("Grounded", true);
  Steps(1);
  EXPECT_TRUE(animator.IsInState("Walk"));
}

TEST_F(AnimatorTest, TransitionsFromAnyStateComeFirstThenListOrder) {
  // Makes a separate controller per call, with or without the "AnyState" transition, so that the
  // two animators below differ in nothing else but their names.
  auto controller = [](bool fromAnyState) {
    ControllerBuilder builder;
    builder.Bool("Go")
        .State("Idle", Clip(1.0f, true))
        .State("First", Clip(1.0f, true))
        .State("Second", Clip(1.0f, true))
        .State("Any", Clip(1.0f, true))
        .Go("Idle", "First")
        .When("Go", Mode::True)
        .Go("Idle", "Second")
        .When("Go", Mode::True);
    // Added after both "Idle" transitions on purpose: if list order alone decided, "First" would
    // win in both controllers.
    if (fromAnyState) builder.Go("AnyState", "Any").When("Go", Mode::True);
    return builder.Build();
  };
  Animator& withAny = Animate(controller(true), "WithAny");
  Animator& without = Animate(controller(false), "Without");
  withAny.SetBool("Go", true);
  without.SetBool("Go", true);
  Steps(1);
  EXPECT_TRUE(withAny.IsInState("Any"));
  EXPECT_TRUE(without.IsInState("First"));
}

TEST_F(AnimatorTest, EachStateTriesItsOwnTransitionsInListOrderWhateverIsListedBetween) {
  // Transitions of both states and from any state, listed mixed together.
  auto controller = ControllerBuilder()
                        .Bool("Go")
                        .Bool("Any")
                        .State("Idle", Clip(1.0f, true))
                        .State("Walk", Clip(1.0f, true))
                        .State("A", Clip(1.0f, true))
                        .State("B", Clip(1.0f, true))
                        .Go("Walk", "A")
                        .When("Go", Mode::True)
                        .Go("AnyState", "Walk")
                        .When("Any", Mode::True)
                        .Go("Idle", "B")
                        .When("Go", Mode::True)
                        .Go("AnyState", "B")
                        .When("Any", Mode::True)
                        .Go("Walk", "B")
                        .When("Go", Mode::True)
                        .Go("Idle", "A")
                        .When("Go", Mode::True)
                        .Build();
  // The fields are the default state to begin in, the two flags to set, and the state expected
  // after one frame, which equals the start when no transition applies.
  struct Case {
    const char* start;
    bool go;
    bool any;
    const char* taken;
  };
  // clang-format off
  const Case cases[] = {
      {"Idle", true,  false, "B"},
      {"Walk", true,  false, "A"},
      {"Idle", true,  true,  "Walk"},  // from any state first
      {"Walk", true,  true,  "B"},     // not into the state that plays: the next one from any state
      {"Walk", false, true,  "B"},
      {"Idle", false, false, "Idle"},
  };
  // clang-format on
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " go " << c.go << " any " << c.any);
    // A copy per case lets each one have its own defaultState without changing the shared
    // controller. With both flags set, "Idle" goes to "Walk", the first entry from any state;
    // starting in "Walk" that entry is passed over, and the later one leads to "B".
    auto copy = std::make_shared<AnimatorController>(*controller);
    copy->defaultState = c.start;
    Animator& animator = Animate(copy, "Case" + std::to_string(n++));
    animator.SetBool("Go", c.go);
    animator.SetBool("Any", c.any);
    Steps(1);
    EXPECT_EQ(animator.CurrentStateName(), c.taken);
    // Earlier cases stay in the world, so each is switched off once checked and does not play on
    // during the next ones.
    animator.Object().SetActive(false);
  }
}

TEST_F(AnimatorTest, AnyStateNeverRestartsItsOwnTargetButAStateCanRestartItself) {
  auto controller = ControllerBuilder()
                        .Bool("Dead")
                        .Trigger("Again")
                        .State("Idle", Clip(1.0f, true))
                        .State("Death", Clip(1.0f, false))
                        .Go("AnyState", "Death")
                        .When("Dead", Mode::True)
                        .Go("Death", "Death")
                        .When("Again", Mode::Set)
                        .Build();
  Animator& animator = Animate(controller);
  animator.SetBool("Dead", true);
  Steps(1);
  ASSERT_TRUE(animator.IsInState("Death"));
  Steps(30);
  // "Dead" is still true, so a transition from any state into the state already playing would
  // restart it each frame and hold the time near 0. Reaching 0.5 after 30 frames shows that it is
  // passed over.
  EXPECT_NEAR(animator.NormalizedTime(), 0.5f, 1e-5f) << "the death plays on while Dead holds";
  animator.SetTrigger("Again");
  Steps(1);
  // The frame that takes a transition ends with the new state at time 0; its time starts to
  // advance in the next frame.
  EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.0f) << "restarted by its own transition";
  EXPECT_FALSE(animator.GetTrigger("Again"));
}

TEST_F(AnimatorTest, AnExitTimeLeavesInTheFrameThatReachesIt) {
  // 2.25 lies beyond the first pass. Normalised time keeps counting past 1 for clips that loop and
  // for those that do not, so both reach it.
  for (float exitTime : {0.5f, 1.0f, 2.25f}) {
    SCOPED_TRACE(testing::Message() << "exit time " << exitTime);
    for (bool loop : {false, true}) {
      auto controller = ControllerBuilder()
                            .State("Play", Clip(0.5f, loop))
                            .State("After", Clip(1.0f, true))
                            .Go("Play", "After")
                            .ExitTime(exitTime)
                            .Build();
      Animator& animator = Animate(controller);
      const float last = LastTimeIn(animator, "Play");
      const float step = kFrame / 0.5f;  // normalised time per frame
      // The last frame in the state must lie below the exit time, and one more step must reach it.
      // For 2.25 with steps of 1/30, frame 67 is at 2.233 and frame 68 at 2.267, so the state is
      // left in frame 68. The small tolerance covers rounding when a frame lands right on the exit
      // time.
      EXPECT_LT(last, exitTime);
      EXPECT_GE(last + step, exitTime - 1e-5f);
    }
  }
}

TEST_F(AnimatorTest, AStateWithoutAClipCountsAsOneSecondThatDoesNotLoop) {
  auto controller = ControllerBuilder()
                        .State("Wait", nullptr)
                        .State("After", Clip(1.0f, true))
                        .Go("Wait", "After")
                        .ExitTime(0.5f)
                        .Build();
  Animator& animator = Animate(controller);
  Steps(15);
  // 15 frames are 0.25 s and read as 0.25, which fixes the length of a state without a clip at 1
  // s. That is also why one frame below adds plain kFrame.
  EXPECT_NEAR(animator.NormalizedTime(), 0.25f, 1e-5f);
  const float last = LastTimeIn(animator, "Wait");
  EXPECT_LT(last, 0.5f);
  EXPECT_GE(last + kFrame, 0.5f - 1e-5f);
  EXPECT_EQ(Errors(), 0);
}

TEST_F(AnimatorTest, ALoopingStateOffersItsExitTimeOncePerPass) {
  // Leaves at 0.75 of a pass when Ready holds then; set later in a pass, it waits for the next 0.75.
  auto controller = ControllerBuilder()
                        .Bool("Ready")
                        .State("Loop", Clip(1.0f, true))
                        .State("After", Clip(1.0f, true))
                        .Go("Loop", "After")
                        .ExitTime(0.75f)
                        .When("Ready", Mode::True)
                        .Build();
  Animator& animator = Animate(controller);
  Steps(48);  // 0.8 of the first pass: its exit point has gone by with Ready false
  animator.SetBool("Ready", true);
  const float last = LastTimeIn(animator, "Loop");
  // A plain "time is past 0.75" test would leave at once, at 0.8. The state has to stay until the
  // second pass comes to its own 0.75, which is 1.75 in all.
  EXPECT_LT(last, 1.75f);
  EXPECT_GE(last + kFrame, 1.75f - 1e-5f);
}

TEST_F(AnimatorTest, ATransitionThatCannotInterruptWaitsForTheEndOfThePass) {
  for (bool loop : {true, false}) {
    for (bool canInterrupt : {true, false}) {
      SCOPED_TRACE(testing::Message() << (loop ? "looping" : "once") << (canInterrupt ? ", interrupts" : ", waits"));
      ControllerBuilder builder;
      builder.Trigger("Hit")
          .State("Swing", Clip(0.5f, loop))
          .State("Hurt", Clip(1.0f, true))
          .Go("Swing", "Hurt")
          .When("Hit", Mode::Set);
      // NoInterrupt changes the transition added last, so it has to follow the Go call it is meant
      // for.
      if (!canInterrupt) builder.NoInterrupt();
      Animator& animator = Animate(builder.Build());
      Steps(12);  // 0.4 of the first pass
      animator.SetTrigger("Hit");
      const float last = LastTimeIn(animator, "Swing");
      if (canInterrupt) {
        // 12 frames are 0.2 s of a 0.5 s clip, or 0.4. The very next step leaves the state, so 0.4
        // stays the last time seen in it.
        EXPECT_NEAR(last, 12 * kFrame / 0.5f, 1e-4f) << "taken in the next frame";
      } else {
        // The waiting transition is taken by the frame that completes the pass: the last frame
        // inside is at about 29/30, or 0.967, whether or not the clip loops.
        EXPECT_LT(last, 1.0f);
        EXPECT_GE(last + kFrame / 0.5f, 1.0f - 1e-5f);
      }
      // The trigger stays set while the transition waits and is used up when it is taken, so both
      // variants end with it cleared.
      EXPECT_FALSE(animator.GetTrigger("Hit"));
    }
  }
}

TEST_F(AnimatorTest, TimeScaleZeroHoldsTimeTransitionsAndTriggers) {
  Animator& animator = Animate(AttackController());
  Steps(6);
  const float held = animator.NormalizedTime();
  runtime.SetTimeScale(0.0f);
  // Set while time stands still, the trigger must be neither acted on nor dropped; the first frame
  // at normal speed then starts the attack.
  animator.SetTrigger("AttackL");  // a press on the pause screen
  Steps(30);
  EXPECT_TRUE(animator.IsInState("Idle"));
  EXPECT_FLOAT_EQ(animator.NormalizedTime(), held);
  EXPECT_TRUE(animator.GetTrigger("AttackL"));
  runtime.SetTimeScale(1.0f);
  Steps(1);
  EXPECT_TRUE(animator.IsInState("Attack"));
}

TEST_F(AnimatorTest, PlaybackSpeedScalesTheStateTime) {
  struct Case {
    float animatorSpeed;
    float stateSpeed;
  };
  for (const Case& c : {Case{1.0f, 1.0f}, Case{2.0f, 1.0f}, Case{0.5f, 3.0f}, Case{0.0f, 1.0f}, Case{-1.0f, 1.0f}}) {
    SCOPED_TRACE(testing::Message() << "animator " << c.animatorSpeed << ", state " << c.stateSpeed);
    Animator& animator = Animate(ControllerBuilder().State("Loop", Clip(4.0f, true), c.stateSpeed).Build());
    animator.speed = c.animatorSpeed;
    Steps(30);
    // 30 frames are 0.5 s, scaled by both speeds and divided by the 4 s clip. Speeds 0.5 and 3
    // give 0.5 * 0.5 * 3 / 4 = 0.1875. A negative animator speed counts as 0, so time stands still
    // and does not run backwards.
    const float expected = 0.5f * std::max(0.0f, c.animatorSpeed) * c.stateSpeed / 4.0f;
    EXPECT_NEAR(animator.NormalizedTime(), expected, 1e-5f);
  }
}

TEST_F(AnimatorTest, AnotherControllerStartsAfresh) {
  Animator& animator = Animate(AttackController());
  animator.SetTrigger("AttackL");
  Steps(3);
  ASSERT_TRUE(animator.IsInState("Attack"));
  animator.controller = ControllerBuilder().Float("Speed", 0.3f).State("Rest", Clip(1.0f, true)).Build();
  // No frame runs between the assignment and these reads: the new controller's state and defaults
  // must show at once.
  EXPECT_TRUE(animator.IsInState("Rest"));
  EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 0.3f);
  Steps(6);
  // 6 frames give 0.1 s, so the time counts from the swap and nothing carries over from the
  // attack.
  EXPECT_NEAR(animator.NormalizedTime(), 0.1f, 1e-5f);
}

TEST_F(AnimatorTest, ACopyStartsFromTheDefaults) {
  Animator& animator = Animate(AttackController());
  animator.speed = 2.0f;
  animator.SetTrigger("AttackL");
  Steps(3);
  // Taken while the original is in "Attack". The copy keeps the settings, controller and speed,
  // but not the playing state or its time.
  engine::SceneObject& copy = runtime.Instantiate(animator.Object());
  auto* copied = copy.GetComponent<Animator>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->controller, animator.controller);
  EXPECT_FLOAT_EQ(copied->speed, 2.0f);
  EXPECT_TRUE(copied->IsInState("Idle"));
  EXPECT_FLOAT_EQ(copied->NormalizedTime(), 0.0f);
}

TEST_F(AnimatorTest, AControllerWithBrokenNamesLogsAndSkipsWhatItCannotPlay) {
  // Three "Idle" transitions are broken in different ways: an unknown target, an unknown
  // parameter, and Greater used on a Bool. They are listed ahead of the good one, so "Walk" is
  // reached only if each of them is skipped.
  auto controller = ControllerBuilder()
                        .Bool("Go")
                        .State("Idle", Clip(1.0f, true))
                        .State("Walk", Clip(1.0f, true))
                        .Go("Idle", "Nowhere")
                        .When("Go", Mode::True)
                        .Go("Idle", "Walk")
                        .When("Went", Mode::True)
                        .Go("Idle", "Walk")
                        .When("Go", Mode::Greater)
                        .Go("Idle", "Walk")
                        .When("Go", Mode::True)
                        .Build();
  Animator& animator = Animate(controller);
  animator.SetBool("Go", true);
  Steps(1);
  // One error for each broken transition, and none for the good one.
  EXPECT_EQ(Errors(), 3);
  EXPECT_TRUE(capture.Contains("no state 'Nowhere'"));
  EXPECT_TRUE(capture.Contains("no parameter 'Went'"));
  EXPECT_TRUE(animator.IsInState("Walk")) << "the good transition still works";
}

}  // namespace
