/*
 * Tests the player's distance against the agent's stoppingDistance, the limit AttackAction also
 * uses; a distance exactly equal counts as in reach.
 */
#include "game/ai/in_attack_range_decision.h"

#include "engine/navigation/nav_mesh_agent.h"
#include "game/ai/state_controller.h"

namespace game {

bool InAttackRangeDecision::Decide(StateController& controller) const { return InRange(controller); }

bool InAttackRangeDecision::InRange(StateController& controller) const {
  return controller.DistanceToPlayer() <= controller.agent->stoppingDistance;
}

}  // namespace game
