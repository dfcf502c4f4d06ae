#include "game/flow/player_spawner.h"

#include <fmt/format.h>

#include "engine/core/runtime.h"
#include "game/state/game_manager.h"

namespace game {

void PlayerSpawner::OnFirstFrame() {
  playerData = GameManager::instance->playerData;
  playerSpawnPoint = GetRuntime().Find("PlayerSpawnPoint");
  if (!playerData) throw engine::MissingReferenceError("GameManager.playerData is not assigned");
  // Whether the character is purchased is not tested: the menu only selects owned ones.
  const int playerID = GameManager::instance->playerID;
  if (playerID < 0 || static_cast<std::size_t>(playerID) >= playerData->players.size())
    throw std::out_of_range(fmt::format("GameManager.playerID {} is not a character of the catalogue ({} characters)",
                                        playerID, playerData->players.size()));
  const Player& player = playerData->players[static_cast<std::size_t>(playerID)];
  if (!player.playerObj) throw engine::MissingReferenceError("the character's playerObj is not assigned");
  engine::SceneObject& character =
      GetRuntime().Instantiate(*player.playerObj, playerSpawnPoint->Position(), playerSpawnPoint->Rotation());
  // The one character of the level keeps its own name ("Knight"), so scripts and logs can name it.
  if (const std::string suffix = "(Clone)"; character.name.ends_with(suffix))
    character.name.resize(character.name.size() - suffix.size());
}

}  // namespace game
