/*
 * Runs the group's start actions on its first frame and then switches the listed objects; one that
 * is in both lists ends up inactive, because deactivation comes last.
 */
#include "game/flow/level_group.h"

#include "engine/core/scene_object.h"

namespace game {

void LevelGroup::OnFirstFrame() {
  OnStart.Invoke();
  for (const auto& thing : thingsToActiveOnStart) thing->SetActive(true);
  for (const auto& thing : thingsToDeateOnStart) thing->SetActive(false);
}

}  // namespace game
