/*
 * Overrides the first-frame hook with an empty body, leaving no state behind.
 */
#include "game/services/game_analytics_initializer.h"

namespace game {

void GameAnalyticsInitializer::OnFirstFrame() {}

}  // namespace game
