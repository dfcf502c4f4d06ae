#pragma once
// HurtPlayer: the enemy's attack volume, a trigger on its attack point that the attack animation
// switches on. The first time the player walks into it (or it switches on around the player) it
// sends the player "GotDamage" with damagePerHit and switches itself off; anything else passes.

#include "engine/core/component.h"

namespace game {

class HurtPlayer : public engine::Component {
 public:
  /// Health one contact takes from the player.
  float damagePerHit = 0.0f;

 protected:
  void OnTriggerEntered(engine::Component& other) override;
};

}  // namespace game
