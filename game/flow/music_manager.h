#pragma once
// MusicManager: a placeholder component; music, if any, comes from authored audio sources.

#include "engine/core/component.h"

namespace game {

class MusicManager : public engine::Component {};

}  // namespace game
