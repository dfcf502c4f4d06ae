#include "game/ai/state.h"

#include "game/ai/state_controller.h"

namespace game {

void State::UpdateState(StateController& controller) const {
  DoActions(controller);
  CheckTransition(controller);
}

void State::DoActions(StateController& controller) const {
  for (const auto& action : actions)
    if (action) action->Act(controller);
}

void State::CheckTransition(StateController& controller) const {
  // Every transition is asked, also after an earlier one changed the state: the last change wins.
  // A transition without a decision is an authoring error (the content check names it); it is skipped.
  for (const Transitions& t : transition) {
    if (!t.decision) continue;
    if (t.decision->Decide(controller)) {
      controller.TransitionToState(t.trueState.lock());
    } else {
      controller.TransitionToState(t.falseState.lock());
    }
  }
}

}  // namespace game
