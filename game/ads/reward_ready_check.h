#pragma once
// RewardReadyCheck: keeps a rewarded-ad button non-interactable, with its contents hidden, until
// rewarded slot 0 of the AdMob manager can show an ad, checking every RecheckTime real seconds. Once
// ready it stays ready while enabled; disabling and enabling starts over.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Button;
}

namespace game {

class RewardReadyCheck : public engine::Component {
 public:
  /// The guarded button; when not authored, the button on the same object.
  engine::Ref<engine::ui::Button> RewardedBtn;
  float RecheckTime = 2.0f;  ///< real seconds between checks

  engine::Routine CheckIfRewardReady();

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  /// The button's object, then every descendant at any depth (hidden ones too).
  std::vector<engine::Ref<engine::SceneObject>> heirarchy;
};

}  // namespace game
