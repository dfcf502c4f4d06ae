#pragma once
// HUD: the level's number once, then the character's health bar and the coin count, refreshed by a
// routine that asks for a hundredth of a second between refreshes (so: every frame).

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace game {

class PlayerController;

class HUD : public engine::Component {
 public:
  engine::Ref<PlayerController> playerController;
  engine::Ref<engine::ui::Text> levelNumber;
  engine::Ref<engine::ui::Text> coinCountText;
  engine::Ref<engine::ui::Text> gemCountText;
  engine::Ref<engine::ui::Slider> healthSlider;

  engine::Routine UiUpdate();
  void UpdateSlider();
  /// The health bar's maximum from the character's (run 0.1 s after start, once it is set).
  void TestUI();

 protected:
  void OnFirstFrame() override;

 private:
  glm::vec4 briefColor{1.0f};
};

}  // namespace game
