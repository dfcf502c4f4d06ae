#pragma once

namespace game {

/// Which input drives the character: keyboard and mouse axes, or the on-screen controls.
enum class ControlsType { PC_Controls = 0, MOBILE = 1 };

}  // namespace game
