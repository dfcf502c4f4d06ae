#include "engine/navigation/crowd_config.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

namespace engine::navigation::crowd_config {
namespace {

template <class T, std::size_t N>
void CopyArray(const T (&from)[N], T (&to)[N]) {
  std::copy(from, from + N, to);
}

}  // namespace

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

int CapacityFor(int agents, int limit) {
  const int wanted = static_cast<int>(std::bit_ceil(static_cast<unsigned>(std::max(agents, kMinCapacity))));
  return std::min(wanted, limit);
}

dtCrowd* CreateCrowd(int capacity, float maxAgentRadius, dtNavMesh& mesh) {
  dtCrowd* crowd = dtAllocCrowd();
  if (!crowd || !crowd->init(capacity, maxAgentRadius, &mesh)) {
    dtFreeCrowd(crowd);
    return nullptr;
  }
  ConfigureAvoidance(*crowd);
  return crowd;
}

dtCrowd* GrowCrowd(dtCrowd& crowd, int capacity, float maxAgentRadius, dtNavMesh& mesh) {
  const int slots = crowd.getAgentCount();
  dtCrowd* grown = CreateCrowd(std::max(capacity, slots), maxAgentRadius, mesh);
  if (!grown) return nullptr;
  // Detour steps agents in slot order and hands out the first free slot, so every agent keeps its
  // slot: free slots below the last agent are filled for the time of the copy and freed again.
  int last = -1;
  for (int i = 0; i < slots; ++i)
    if (crowd.getAgent(i)->active) last = i;
  for (int i = 0; i <= last; ++i) {
    const dtCrowdAgent& from = *crowd.getAgent(i);
    const dtCrowdAgent& placed = *crowd.getAgent(from.active ? i : last);
    if (grown->addAgent(placed.npos, &placed.params) != i) {
      dtFreeCrowd(grown);
      return nullptr;
    }
  }
  for (int i = 0; i <= last; ++i) {
    const dtCrowdAgent& from = *crowd.getAgent(i);
    if (!from.active) {
      grown->removeAgent(i);
      continue;
    }
    dtCrowdAgent& to = *grown->getEditableAgent(i);
    to.state = from.state;
    to.partial = from.partial;
    to.corridor.reset(from.corridor.getFirstPoly(), from.corridor.getPos());
    to.corridor.setCorridor(from.corridor.getTarget(), from.corridor.getPath(), from.corridor.getPathCount());
    // The boundary is plain data (segments and polygons near the agent); Detour only forbids copying
    // it by accident.
    std::memcpy(static_cast<void*>(&to.boundary), static_cast<const void*>(&from.boundary), sizeof(to.boundary));
    to.topologyOptTime = from.topologyOptTime;
    CopyArray(from.neis, to.neis);
    to.nneis = from.nneis;
    to.desiredSpeed = from.desiredSpeed;
    CopyArray(from.npos, to.npos);
    CopyArray(from.disp, to.disp);
    CopyArray(from.dvel, to.dvel);
    CopyArray(from.nvel, to.nvel);
    CopyArray(from.vel, to.vel);
    to.params = from.params;
    CopyArray(from.cornerVerts, to.cornerVerts);
    CopyArray(from.cornerFlags, to.cornerFlags);
    CopyArray(from.cornerPolys, to.cornerPolys);
    to.ncorners = from.ncorners;
    to.targetState = from.targetState;
    to.targetRef = from.targetRef;
    CopyArray(from.targetPos, to.targetPos);
    to.targetReplan = from.targetReplan;
    to.targetReplanTime = from.targetReplanTime;
    // The old crowd's path queue holds the search in progress; the new one is asked from the start of
    // the path it has, as the first request was.
    to.targetPathqRef = DT_PATHQ_INVALID;
    if (to.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH)
      to.targetState = DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE;
  }
  return grown;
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
