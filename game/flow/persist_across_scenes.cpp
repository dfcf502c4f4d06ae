/*
 * Asks the runtime to keep its object on the first frame, so the request is not yet in place
 * before then.
 */
#include "game/flow/persist_across_scenes.h"

#include "engine/core/runtime.h"

namespace game {

void PersistAcrossScenes::OnFirstFrame() { GetRuntime().DontDestroyOnLoad(Object()); }

}  // namespace game
