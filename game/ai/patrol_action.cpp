#include "game/ai/patrol_action.h"

#include "engine/navigation/nav_mesh_agent.h"
#include "game/ai/state_controller.h"

namespace game {

void PatrolAction::Act(StateController& controller) const { Patrol(controller); }

void PatrolAction::Patrol(StateController& controller) const {
  const auto count = static_cast<int>(controller.wayPointList.size());
  // An enemy without waypoints stands where it is rather than failing every frame.
  if (count == 0) return;
  // An index authored past the end starts the loop over.
  if (controller.nextWayPoint < 0 || controller.nextWayPoint >= count) controller.nextWayPoint = 0;
  engine::navigation::NavMeshAgent& agent = *controller.agent;
  const auto& waypoint = controller.wayPointList[static_cast<std::size_t>(controller.nextWayPoint)];
  if (waypoint) agent.SetDestination(waypoint->Position());
  agent.isStopped = false;
  agent.speed = controller.normalSpeed;
  if (agent.RemainingDistance() <= agent.stoppingDistance && !agent.PathPending())
    controller.nextWayPoint = (controller.nextWayPoint + 1) % count;
}

}  // namespace game
