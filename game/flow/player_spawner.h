#pragma once
// PlayerSpawner: creates the selected character at "PlayerSpawnPoint". Its first frame runs before every
// component that looks the character up by the tag "Player" on theirs.

#include <memory>

#include "engine/core/component.h"
#include "game/state/player_data.h"

namespace game {

class PlayerSpawner : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> playerSpawnPoint;
  std::shared_ptr<PlayerData> playerData;

 protected:
  void OnFirstFrame() override;
};

}  // namespace game
