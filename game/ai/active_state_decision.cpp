/*
 * Reads the player's own switch at each call, so controller.player must be set.
 */
#include "game/ai/active_state_decision.h"

#include "game/ai/state_controller.h"

namespace game {

bool ActiveStateDecision::Decide(StateController& controller) const { return controller.player->ActiveSelf(); }

}  // namespace game
