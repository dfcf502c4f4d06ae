/*
 * Decides on each turn whether the loop runs a frame; a step is a one-shot flag that Next uses up.
 */
#include "engine/automation/inspector_frames.h"

#include <algorithm>

namespace engine::automation {

void InspectorFrames::SetPaused(bool paused) {
  paused_ = paused;
  step_ = false;
}

void InspectorFrames::Step() {
  // A step asked for while running is dropped, not saved for the next pause.
  if (paused_) step_ = true;
}

InspectorFrames::Turn InspectorFrames::Next() {
  if (!paused_) return Turn::Run;
  if (!step_) return Turn::Hold;
  step_ = false;
  return Turn::Step;
}

void InspectorFrames::SetSpeed(double speed) { speed_ = std::clamp(speed, kMinSpeed, kMaxSpeed); }

}  // namespace engine::automation
