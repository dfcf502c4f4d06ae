#pragma once
// MissionBrief: the screen that shows the level's mission before play begins.

#include "engine/core/component.h"
#include "engine/ui/text.h"

namespace game {

class MissionBrief : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> missionBrief;

 protected:
  void OnFirstFrame() override;
};

}  // namespace game
