/*
 * Asks the runtime to keep its object as soon as it is created, ahead of its first frame.
 */
#include "game/flow/plugin_manager.h"

#include "engine/core/runtime.h"

namespace game {

void PluginManager::OnCreated() { GetRuntime().DontDestroyOnLoad(Object()); }

}  // namespace game
