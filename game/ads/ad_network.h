#pragma once

namespace game {

/// The ad networks the facade's priority list can name.
enum class AdNetwork { AdMob = 0 };

}  // namespace game
