#include "game/ai/hurt_player.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace game {

void HurtPlayer::OnTriggerEntered(engine::Component& other) {
  engine::SceneObject& body = other.Object();
  if (!body.CompareTag("Player")) return;
  // A player object without a receiver is not an error: the message just finds nobody.
  if (body.FindReceiver("GotDamage")) body.SendMessage("GotDamage", damagePerHit);
  GetLog().Info("Player triggered in attack and triggered object is " + Object().name);
  Object().SetActive(false);
}

}  // namespace game
