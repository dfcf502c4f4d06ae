#pragma once
// InAppUpdate: the attachment point for the platform's in-app update check. No update flow exists,
// so it has no behaviour.

#include "engine/core/component.h"

namespace game {

class InAppUpdate : public engine::Component {};

}  // namespace game
