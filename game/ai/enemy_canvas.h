#pragma once
// EnemyCanvas: the small world-space health bar over an enemy. It starts full (its maximum is the
// enemy's starting health), turns to face the player about the vertical only and refreshes every
// 0.15 s of game time; once the enemy is dead it hides at the next refresh.

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace engine::ui {
class Slider;
}

namespace game {

class StateController;

class EnemyCanvas : public engine::Component {
 public:
  /// The enemy whose health is shown.
  engine::Ref<StateController> stateContoller;
  engine::Ref<engine::ui::Slider> healthSlider;
  engine::Ref<engine::SceneObject> player;

  /// Faces the player and shows the enemy's health.
  void UpdateHealthSlider();
  engine::Routine FaceTowardPlayer();

 protected:
  void OnFirstFrame() override;
};

}  // namespace game
