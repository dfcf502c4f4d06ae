/*
 * Runs one shop row against the shared catalogue and coin count. OnTick refreshes the price and
 * buttons from the entry that RowPlayer finds, while the button methods change that entry and
 * GameManager. OnFirstFrame has to supply playerData before that, because RowPlayer throws without
 * it.
 */
#include "game/ui/player_purchase_ui.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "game/state/game_manager.h"
#include "game/state/currency.h"

namespace game {

// The string must match the method name given to the registry in RegisterGameUiTypes, so rename
// both together.
void PlayerPurchaseUI::OnEnabled() { Invoke("UpdateEquipUI", 0.05f); }

void PlayerPurchaseUI::OnFirstFrame() { playerData = GameManager::instance->playerData; }

void PlayerPurchaseUI::OnTick() {
  const Player* player = RowPlayer();
  if (!player) return;
  priceText->text = std::to_string(player->price);
  purchaseButton->interactable = GameManager::instance->coinCount >= player->price;
  purchaseButton->Object().SetActive(!player->purchased);
  // Both buttons are hidden on the equipped row. The tick can only hide the badge; UpdateEquipUI
  // is what shows it.
  equipButton->Object().SetActive(player->purchased && !player->equiped);
  // Another row (or screen) took the equipped flag: this badge no longer marks anything.
  if (!player->equiped) equipedButton->Object().SetActive(false);
}

void PlayerPurchaseUI::PurchaseThisButton() {
  Player* player = RowPlayer();
  if (!player) return;
  GameManager& manager = *GameManager::instance;
  // Tested again here because the button's state dates from the last tick.
  if (manager.coinCount < player->price) return;
  manager.coinCount = AddToCurrency(manager.coinCount, -player->price);
  player->purchased = true;
}

void PlayerPurchaseUI::EquipThisButton() {
  Player* player = RowPlayer();
  if (!player) return;
  // Must come before the next line, since it clears this row's flag as well.
  UnEquipOthers();
  player->equiped = true;
  GameManager::instance->playerID = playerIdx;
  UpdateEquipUI();
}

void PlayerPurchaseUI::UpdateEquipUI() {
  const Player* player = RowPlayer();
  if (!player) return;
  // By id, as the catalogue promises one entry per id; its flags are read at the row's position.
  for (const Player& entry : playerData->players) {
    if (entry.id != playerIdx) continue;
    equipButton->Object().SetActive(!player->equiped);
    equipedButton->Object().SetActive(player->equiped);
  }
}

void PlayerPurchaseUI::UnEquipOthers() {
  if (!playerData) throw engine::MissingReferenceError("PlayerPurchaseUI.playerData is not assigned");
  for (Player& player : playerData->players) player.equiped = false;
}

Player* PlayerPurchaseUI::RowPlayer() {
  if (!playerData) throw engine::MissingReferenceError("PlayerPurchaseUI.playerData is not assigned");
  std::vector<Player>& players = playerData->players;
  if (playerIdx >= 0 && static_cast<std::size_t>(playerIdx) < players.size())
    return &players[static_cast<std::size_t>(playerIdx)];
  // OnTick asks on each tick, so the flag keeps one bad index from flooding the log. It is not
  // reset here.
  if (!reportedMissingPlayer_) {
    reportedMissingPlayer_ = true;
    GetLog().Error(
        fmt::format("PlayerPurchaseUI '{}': playerIdx {} is not a character of the catalogue, which holds {}",
                    Object().name, playerIdx, players.size()));
  }
  return nullptr;
}

}  // namespace game
