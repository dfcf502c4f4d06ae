/*
 * Blocks a button while a routine polls the ad manager. Enabling records the button's objects,
 * hides them and starts the routine by name; the routine later shows the same recorded objects and
 * unblocks the button.
 */
#include "game/ads/reward_ready_check.h"

#include "engine/core/runtime.h"
#include "engine/ui/button.h"
#include "game/ads/admob_manager.h"
#include "game/ads/ads_controller.h"

namespace game {
namespace {

void Gather(engine::SceneObject& object, std::vector<engine::Ref<engine::SceneObject>>& out) {
  out.emplace_back(object);
  for (engine::SceneObject* child : object.Children()) Gather(*child, out);
}

bool RewardedAdReady() {
  const AdsController* facade = AdsController::Instance.Get();
  // A missing facade or manager counts as not ready, so polling simply goes on.
  return facade && facade->_admobManager && AdmobManager::Ready(facade->_admobManager->_rewardedAd, 0);
}

}  // namespace

void RewardReadyCheck::OnCreated() {
  if (!RewardedBtn) RewardedBtn = GetComponent<engine::ui::Button>();
}

void RewardReadyCheck::OnEnabled() {
  RewardedBtn->interactable = false;
  engine::SceneObject& button = RewardedBtn->Object();
  if (!button.Children().empty()) {
    heirarchy.clear();
    Gather(button, heirarchy);
    // Index 0 is the button's own object, which stays active; with two children and no deeper
    // objects, indices 1 and 2 are hidden.
    for (std::size_t i = 1; i < heirarchy.size(); ++i) heirarchy[i]->SetActive(false);
  }
  StartRoutine("CheckIfRewardReady");
}

void RewardReadyCheck::OnDisabled() { StopRoutine("CheckIfRewardReady"); }

engine::Routine RewardReadyCheck::CheckIfRewardReady() {
  while (!RewardedAdReady()) co_await engine::WaitRealSeconds{RecheckTime};
  RewardedBtn->interactable = true;
  if (!RewardedBtn->Object().Children().empty())
    for (const auto& element : heirarchy)
      if (element) element->SetActive(true);
}

}  // namespace game
