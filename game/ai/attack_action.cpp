/*
 * Turns the enemy and runs its strike countdown only while the player is in reach and
 * GameManager's isDead is unset; otherwise the countdown stands still, keeping the time already
 * counted.
 */
#include "game/ai/attack_action.h"

#include <algorithm>

#include "engine/math/rotation.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "game/ai/state_controller.h"
#include "game/state/game_manager.h"

namespace game {

void AttackAction::Act(StateController& controller) const { Attack(controller); }

void AttackAction::Attack(StateController& controller) const {
  const float distance = controller.DistanceToPlayer();
  if (distance > controller.agent->stoppingDistance || GameManager::instance->isDead) return;
  engine::SceneObject& self = controller.Object();
  const glm::quat target = engine::math::LookRotation(controller.player->Position() - self.Position());
  // At rotateSpeed 4 a 0.02 s frame blends 0.08 of the way; the clamp stops a long frame from
  // overshooting the target.
  const float t = std::clamp(controller.rotateSpeed * controller.GetTime().deltaTime, 0.0f, 1.0f);
  self.SetRotation(engine::math::BlendRotations(self.Rotation(), target, t));
  // The check itself adds the frame time, so call it once a frame.
  if (controller.CheckIfCountDownElapsed(controller.attackRate)) controller.Attack();
}

}  // namespace game
