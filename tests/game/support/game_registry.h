#pragma once
// The game's types, registered once per test program, for test worlds that build their scenes in code
// and still call the game's methods and routines by name. A test program may add its own probe types.

#include "engine/content/registry.h"
#include "game/game_types.h"

namespace game::testing {

inline engine::content::Registry& GameRegistry() {
  static engine::content::Registry registry = [] {
    engine::content::Registry r;
    RegisterGameTypes(r);
    return r;
  }();
  return registry;
}

}  // namespace game::testing
