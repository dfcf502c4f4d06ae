/*
 * Loads the next scene by number, so reordering the build list changes which scene follows
 * start-up.
 */
#include "game/flow/scene_load.h"

#include "engine/core/runtime.h"

namespace game {

void SceneLoad::OnFirstFrame() { GetRuntime().LoadScene(1); }

}  // namespace game
