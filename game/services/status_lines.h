#pragma once
// The switch for the status lines of the ad kit and the service hooks (their PrintStatus). The ads
// facade sets it from its DebugMode; until then, and by default, it is off and nothing is written.

namespace game {

/// Whether PrintStatus writes its lines to the log.
bool StatusLinesEnabled();
void SetStatusLinesEnabled(bool enabled);

}  // namespace game
