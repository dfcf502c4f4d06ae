/*
 * Handles a press of the shared shop button: Click looks up the catalogue entry at buttonIdx, then
 * either moves the equipped flag to it or buys it, so a new character takes two presses.
 */
#include "game/ui/player_equip_button.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "game/state/game_manager.h"
#include "game/state/currency.h"

namespace game {

void PlayerEquipButton::Click() {
  GameManager& manager = *GameManager::instance;
  if (!manager.playerData) throw engine::MissingReferenceError("GameManager.playerData is not assigned");
  std::vector<Player>& players = manager.playerData->players;
  if (buttonIdx < 0 || static_cast<std::size_t>(buttonIdx) >= players.size()) {
    GetLog().Error(fmt::format("PlayerEquipButton: buttonIdx {} is not a character of the catalogue, which holds {}",
                               buttonIdx, players.size()));
    return;
  }
  Player& player = players[static_cast<std::size_t>(buttonIdx)];
  if (player.purchased) {
    // Clearing all flags first keeps at most one character equipped.
    for (Player& other : players) other.equiped = false;
    player.equiped = true;
    manager.playerID = buttonIdx;
  } else {
    // The price is negated because the helper adds.
    manager.coinCount = AddToCurrency(manager.coinCount, -player.price);
    player.purchased = true;
  }
}

}  // namespace game
