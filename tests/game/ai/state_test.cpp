// The state machine itself: actions, then every transition in order, the last change winning; the
// remain-state marker (or no target) keeping the state; the timer reset by every change.

#include "game/ai/state.h"

#include <gtest/gtest.h>

#include "game/ai/ai_world.h"

namespace game {
namespace {

/// Answers as told, and counts how often it was asked.
class FixedDecision : public Decision {
 public:
  explicit FixedDecision(bool answer) : answer_(answer) {}
  bool Decide(StateController&) const override {
    ++asked;
    return answer_;
  }
  mutable int asked = 0;

 private:
  bool answer_;
};

/// Counts down two seconds in the state, as the attack does.
class CountdownAction : public MyAction {
 public:
  void Act(StateController& controller) const override {
    if (controller.CheckIfCountDownElapsed(2.0f)) ++elapsed;
  }
  mutable int elapsed = 0;
};

class StateMachine : public ::testing::Test {
 protected:
  void SetUp() override {
    ai.plans.push_back({});
    ai.Start();
    enemy = &ai.Enemy();
    enemy->currentState = start;
  }
  testing::AiWorld ai;
  StateController* enemy = nullptr;
  std::shared_ptr<State> start = std::make_shared<State>();
  std::shared_ptr<State> a = std::make_shared<State>();
  std::shared_ptr<State> b = std::make_shared<State>();
  std::shared_ptr<FixedDecision> yes = std::make_shared<FixedDecision>(true);
  std::shared_ptr<FixedDecision> no = std::make_shared<FixedDecision>(false);
};

TEST_F(StateMachine, EveryTransitionIsAskedAndTheLastChangeWinsWithTheTimerAtZero) {
  auto countdown = std::make_shared<CountdownAction>();
  start->actions = {countdown};
  start->transition = {{yes, a, ai.states.remain}, {no, ai.states.remain, b}};
  enemy->stateTimeElapsed = 1.0f;
  ai.Frames(1);
  EXPECT_EQ(enemy->currentState, b);
  EXPECT_EQ(enemy->stateTimeElapsed, 0.0f);
  EXPECT_EQ(yes->asked, 1);
  EXPECT_EQ(no->asked, 1);
  // The new state's transitions wait for the next frame: b has none, so it stays.
  ai.Frames(3);
  EXPECT_EQ(enemy->currentState, b);
}

TEST_F(StateMachine, TheMarkerAndAMissingTargetBothKeepTheState) {
  struct Case {
    const char* what;
    std::shared_ptr<State> target;
  } cases[] = {{"the remain-state marker", ai.states.remain}, {"no target", nullptr}};
  for (const Case& c : cases) {
    enemy->currentState = start;
    start->transition = {{yes, c.target, c.target}};
    enemy->stateTimeElapsed = 0.5f;
    ai.Frames(1);
    EXPECT_EQ(enemy->currentState, start) << c.what;
    EXPECT_EQ(enemy->stateTimeElapsed, 0.5f) << c.what;
  }
}

TEST_F(StateMachine, ATransitionBackToItselfRestartsTheCountdownEveryFrame) {
  auto countdown = std::make_shared<CountdownAction>();
  start->actions = {countdown};
  start->transition = {{yes, start, start}};
  ai.Seconds(5.0f);
  EXPECT_EQ(countdown->elapsed, 0);
  start->transition = {};
  ai.Seconds(1.9f);
  EXPECT_EQ(countdown->elapsed, 0);
  ai.Seconds(0.2f);
  EXPECT_GT(countdown->elapsed, 0);
}

TEST_F(StateMachine, APausedOrSwitchedOffBrainRunsNothing) {
  start->transition = {{yes, a, a}};
  ai.world.Manager().isPause = true;
  ai.Frames(3);
  enemy->activeAI = false;
  ai.world.Manager().isPause = false;
  ai.Frames(3);
  EXPECT_EQ(yes->asked, 0);
  EXPECT_EQ(enemy->currentState, start);
  enemy->activeAI = true;
  ai.Frames(1);
  EXPECT_EQ(enemy->currentState, a);
}

}  // namespace
}  // namespace game
