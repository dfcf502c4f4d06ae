#pragma once
// SceneLoad: the start-up scene's hand-over; on its first frame it loads the scene at build index 1.

#include "engine/core/component.h"

namespace game {

class SceneLoad : public engine::Component {
 protected:
  void OnFirstFrame() override;
};

}  // namespace game
