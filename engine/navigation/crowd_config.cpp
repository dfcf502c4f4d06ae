#include "engine/navigation/crowd_config.h"

#include <cstring>

namespace engine::navigation::crowd_config {

void ConfigureAvoidance(dtCrowd& crowd) {
  // Adaptive sampling as Detour's crowd sample rates "good": 7 directions, 2 rings, 3 refinements.
  // Coarser settings let crossing agents brush each other; finer ones cost more than they show.
  dtObstacleAvoidanceParams params;
  std::memcpy(&params, crowd.getObstacleAvoidanceParams(0), sizeof(params));
  params.velBias = 0.5f;
  params.adaptiveDivs = 7;
  params.adaptiveRings = 2;
  params.adaptiveDepth = 3;
  crowd.setObstacleAvoidanceParams(0, &params);
}

dtCrowdAgentParams AgentParams(float radius, float height, float maxSpeed, float acceleration) {
  dtCrowdAgentParams params;
  std::memset(&params, 0, sizeof(params));
  params.radius = radius;
  params.height = height;
  params.maxSpeed = maxSpeed;
  params.maxAcceleration = acceleration;
  // Others within this range steer this agent; walls within it are avoided ahead of time.
  params.collisionQueryRange = radius * 12.0f;
  params.pathOptimizationRange = radius * 30.0f;
  params.separationWeight = 2.0f;
  params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                       DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  params.obstacleAvoidanceType = 0;
  params.queryFilterType = 0;
  return params;
}

}  // namespace engine::navigation::crowd_config
