#pragma once
// Internal to the navigation module: how its crowd is set up, in Detour's own types. Included by the
// module's .cpp files and by the benchmark that compares a frame against a bare crowd built the same
// way; game code uses NavigationWorld and NavMeshAgent instead.

#include <DetourCrowd.h>

namespace engine::navigation::crowd_config {

/// The crowd's avoidance settings, slot 0 being the one every agent uses.
void ConfigureAvoidance(dtCrowd& crowd);

/// An agent's crowd parameters from its authored size and motion (metres, metres per second, per
/// second squared). Neighbour and path-shortcut ranges follow from the radius.
dtCrowdAgentParams AgentParams(float radius, float height, float maxSpeed, float acceleration);

}  // namespace engine::navigation::crowd_config
