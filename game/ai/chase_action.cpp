/*
 * Sends the agent after the player, renewing the destination on each call because the player
 * moves.
 */
#include "game/ai/chase_action.h"

#include "engine/navigation/nav_mesh_agent.h"
#include "game/ai/state_controller.h"

namespace game {

void ChaseAction::Act(StateController& controller) const { Chase(controller); }

void ChaseAction::Chase(StateController& controller) const {
  // Dead() stops the agent; going on would set it moving again.
  if (controller.isDead) return;
  engine::navigation::NavMeshAgent& agent = *controller.agent;
  agent.speed = controller.chaseSpeed;
  agent.SetDestination(controller.player->Position());
  agent.isStopped = false;
}

}  // namespace game
