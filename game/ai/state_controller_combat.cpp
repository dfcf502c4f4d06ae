// StateController's fighting body: the attack volume, taking hits, death and the reward.

#include "engine/audio/audio_source.h"
#include "engine/core/runtime.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "game/ai/hide_self.h"
#include "game/ai/state_controller.h"
#include "game/flow/level_manager.h"
#include "game/state/game_manager.h"
#include "game/state/currency.h"

namespace game {
namespace {

// One death in ten (a roll of 91 to 100 out of 1 to 100) pays a gem instead of coins.
constexpr int kGemRoll = 91;
constexpr int kMinReward = 100;

}  // namespace

void StateController::Attack() {
  anim->SetTrigger("Attack");
  GetLog().Info("Attack Succeeded");
  stateTimeElapsed = 0.0f;
}

void StateController::EnableAttackBox() {
  attackPoint->SetActive(true);
  attackSound->Play();
}

void StateController::DisableAttackBox() { attackPoint->SetActive(false); }

void StateController::GotDamage(float damage) {
  health -= damage;
  if (health <= 0.0f) Dead();
}

void StateController::Dead() {
  if (isDead) return;
  lm->UpdateEnemiesCount();
  deathSound->Play();
  isDead = true;
  Reward();
  anim->SetTrigger("Dead");
  Object().SetParent(nullptr, true);
  hider->DeleteIt();
  SetEnabled(false);
  // A body that is going neither walks on to its last destination nor strikes: the death animation
  // may cut the attack clip short before it switches the attack volume off.
  if (agent) agent->isStopped = true;
  if (attackPoint) attackPoint->SetActive(false);
}

void StateController::Reward() {
  engine::Random& random = GetRuntime().GetPlatform().GetRandom();
  const int roll = random.Range(1, 101);
  // Both are drawn every time, so the draws that follow do not depend on the roll. With a maxReward of
  // 100 or less the range is empty and the amount is 100.
  const int amount = random.Range(kMinReward, maxReward);
  reward = amount;
  GameManager& manager = *GameManager::instance;
  if (roll >= kGemRoll) {
    manager.gemCount = AddToCurrency(manager.gemCount, 1);
  } else {
    manager.coinCount = AddToCurrency(manager.coinCount, amount);
  }
}

}  // namespace game
