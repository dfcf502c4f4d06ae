#pragma once
// LevelGroup: the root of one level's set of objects in a gameplay scene. The level manager shows the
// groups of the chosen level and hides the others; a shown group runs its start actions.

#include <vector>

#include "engine/core/action_list.h"
#include "engine/core/component.h"

namespace game {

class LevelGroup : public engine::Component {
 public:
  /// The `id` of the level this group belongs to: the displayed level number minus one.
  int levelNumber = 0;
  /// Run on the group's first frame.
  engine::ActionList OnStart;
  std::vector<engine::Ref<engine::SceneObject>> thingsToActiveOnStart;
  std::vector<engine::Ref<engine::SceneObject>> thingsToDeateOnStart;

 protected:
  void OnFirstFrame() override;
};

}  // namespace game
