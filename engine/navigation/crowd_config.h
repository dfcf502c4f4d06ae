#pragma once
// Internal to the navigation module: how its crowd is set up, in Detour's own types. Included by the
// module's .cpp files and by the benchmark that compares a frame against a bare crowd built the same
// way; game code uses NavigationWorld and NavMeshAgent instead.

#include <DetourCrowd.h>

namespace engine::navigation::crowd_config {

/// The crowd's avoidance settings, slot 0 being the one every agent uses.
void ConfigureAvoidance(dtCrowd& crowd);

/// Fewest slots a crowd is made with: a level's first few agents join without growing it.
inline constexpr int kMinCapacity = 16;

/// Slots for a crowd that must hold `agents`: the next power of two, at least kMinCapacity, at most
/// `limit`. Detour walks every slot several times a step, so the crowd follows the level's agents.
int CapacityFor(int agents, int limit);

/// A crowd of `capacity` slots on `mesh` with the avoidance settings above; null when out of memory.
/// Free it with dtFreeCrowd.
dtCrowd* CreateCrowd(int capacity, float maxAgentRadius, dtNavMesh& mesh);

/// A crowd of `capacity` slots (at least `crowd`'s) holding `crowd`'s agents in the same slots with
/// their whole state: position, velocity, path, target, neighbours. A path `crowd` was still working
/// out is asked for again. Null when out of memory; `crowd` is left as it was either way.
dtCrowd* GrowCrowd(dtCrowd& crowd, int capacity, float maxAgentRadius, dtNavMesh& mesh);

/// An agent's crowd parameters from its authored size and motion (metres, metres per second, per
/// second squared). Neighbour and path-shortcut ranges follow from the radius.
dtCrowdAgentParams AgentParams(float radius, float height, float maxSpeed, float acceleration);

}  // namespace engine::navigation::crowd_config
