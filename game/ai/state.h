#pragma once
// State: one state of the enemies' pluggable state machine, a data asset shared by every enemy that
// is in it. Each frame the brain runs its actions in order, then asks every transition in order and
// goes to its true or false state; the remain-state marker as a target (or no target) keeps the state.

#include <memory>
#include <vector>

#include "engine/content/asset.h"
#include "game/ai/decision.h"
#include "game/ai/my_action.h"

namespace game {

class State;
class StateController;

/// One transition of a state, stored inline in it.
struct Transitions {
  std::shared_ptr<const Decision> decision;
  /// Weak, since states point at each other in loops; the content library keeps every state alive.
  std::weak_ptr<const State> trueState;
  std::weak_ptr<const State> falseState;
};

class State : public engine::content::Asset {
 public:
  std::vector<std::shared_ptr<const MyAction>> actions;
  std::vector<Transitions> transition;

  /// The actions, then the transitions.
  void UpdateState(StateController& controller) const;

 private:
  void DoActions(StateController& controller) const;
  void CheckTransition(StateController& controller) const;
};

}  // namespace game
