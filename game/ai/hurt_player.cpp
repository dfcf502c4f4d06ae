#include "game/ai/hurt_player.h"

#include <fmt/format.h>
#include <iterator>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace game {

void HurtPlayer::OnTriggerEntered(engine::Component& other) {
  engine::SceneObject& body = other.Object();
  if (!body.CompareTag("Player")) return;
  // A player object without a receiver is not an error: the message just finds nobody.
  if (body.FindReceiver("GotDamage")) body.SendMessage("GotDamage", damagePerHit);
  // Made on the stack: a crowd's hits must not allocate a line each.
  fmt::basic_memory_buffer<char, 256> line;
  fmt::format_to(std::back_inserter(line), "Player triggered in attack and triggered object is {}", Object().name);
  GetLog().Info(std::string_view(line.data(), line.size()));
  Object().SetActive(false);
}

}  // namespace game
