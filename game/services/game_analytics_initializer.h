#pragma once
// GameAnalyticsInitializer: where GameAnalytics would be started on the first frame. The service is
// not connected, so the first frame does nothing.

#include "engine/core/component.h"

namespace game {

class GameAnalyticsInitializer : public engine::Component {
 protected:
  void OnFirstFrame() override;
};

}  // namespace game
