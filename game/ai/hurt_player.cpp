#include "game/ai/hurt_player.h"

#include "engine/core/scene_object.h"
#include "engine/core/type_table.h"
#include "engine/core/log.h"

namespace game {
namespace {

/// Whether any component of `object` takes the named message `method`.
bool Receives(const engine::SceneObject& object, std::string_view method) {
  for (const auto& component : object.Components()) {
    const engine::ComponentTypeInfo* info = engine::TypeTable::Global().Find(typeid(*component));
    if (info && info->methods.contains(method)) return true;
  }
  return false;
}

}  // namespace

void HurtPlayer::OnTriggerEntered(engine::Component& other) {
  engine::SceneObject& body = other.Object();
  if (!body.CompareTag("Player")) return;
  // A player object without a receiver is not an error: the message just finds nobody.
  if (Receives(body, "GotDamage")) body.SendMessage("GotDamage", damagePerHit);
  GetLog().Info("Player triggered in attack and triggered object is " + Object().name);
  Object().SetActive(false);
}

}  // namespace game
