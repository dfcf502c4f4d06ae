/*
 * Compares DistanceToPlayer with lookDistance, the limit itself included, and writes a log line on
 * every yes, not just the first.
 */
#include "game/ai/scan_decision.h"

#include "engine/core/log.h"
#include "game/ai/state_controller.h"

namespace game {

bool ScanDecision::Decide(StateController& controller) const { return Scan(controller); }

bool ScanDecision::Scan(StateController& controller) const {
  if (controller.DistanceToPlayer() > controller.lookDistance) return false;
  controller.GetLog().Info("Player in range of enemy chase now");
  return true;
}

}  // namespace game
