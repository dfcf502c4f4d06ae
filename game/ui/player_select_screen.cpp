/*
 * Drives the character carousel from a single position, playerNumber, which indexes both the
 * models and the catalogue. Next and previous only move that number; the next OnTick shows the
 * matching model and then updates the price and the purchase/equip button. ShownPlayer guards both
 * updates, so a bad position leaves the screen as it was.
 */
#include "game/ui/player_select_screen.h"

#include <algorithm>
#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "game/state/game_manager.h"

namespace game {
namespace {

std::vector<Player>& Catalogue() {
  const GameManager& manager = *GameManager::instance;
  if (!manager.playerData) throw engine::MissingReferenceError("GameManager.playerData is not assigned");
  return manager.playerData->players;
}

}  // namespace

// Must run before the first UpdateEquipButton, which writes through this reference.
void PlayerSelectScreen::OnFirstFrame() { equipButtonScript = equipButton->GetComponent<PlayerEquipButton>(); }

void PlayerSelectScreen::OnTick() {
  UpdateUI();
  UpdateEquipButton();
}

// LastPosition is at least 0, so the clamp bounds are in order. With three characters, 2 stays 2,
// and a stray 7 comes back to 2.
void PlayerSelectScreen::NextPlayer() { playerNumber = std::clamp(playerNumber + 1, 0, LastPosition()); }

void PlayerSelectScreen::PreviousPlayer() { playerNumber = std::clamp(playerNumber - 1, 0, LastPosition()); }

void PlayerSelectScreen::UpdateUI() {
  // Also proves that playerNumber is a valid index into playersList below.
  if (!ShownPlayer()) return;
  for (const engine::Ref<engine::SceneObject>& model : playersList) model->SetActive(false);
  playersList[static_cast<std::size_t>(playerNumber)]->SetActive(true);

  const bool atFirst = playerNumber == 0;
  const bool atLast = playerNumber >= LastPosition();
  // Each button can be pressed exactly when there is a character in its direction.
  nextButton->interactable = !atLast;
  previousButton->interactable = !atFirst;
}

void PlayerSelectScreen::UpdateEquipButton() {
  const Player* player = ShownPlayer();
  if (!player) return;
  priceText->text = std::to_string(player->price);
  // Keeps the button's target in step with the character shown, so that Click acts on that one.
  equipButtonScript->buttonIdx = playerNumber;
  if (player->purchased) {
    equipButtonText->text = player->equiped ? "Equiped" : "Equip";
    equipButton->interactable = !player->equiped;
  } else {
    equipButtonText->text = "Purchase";
    equipButton->interactable = GameManager::instance->coinCount >= player->price;
  }
}

int PlayerSelectScreen::LastPosition() const {
  // A model without a catalogue entry (or the reverse) is not a position the carousel can show.
  const std::size_t positions = std::min(playersList.size(), Catalogue().size());
  // Five models and four entries give 3; an empty list gives -1, raised to 0.
  return std::max(0, static_cast<int>(positions) - 1);
}

Player* PlayerSelectScreen::ShownPlayer() {
  std::vector<Player>& players = Catalogue();
  if (playerNumber >= 0 && static_cast<std::size_t>(playerNumber) < players.size() &&
      static_cast<std::size_t>(playerNumber) < playersList.size()) {
    // Re-arms the report, so leaving the valid range again is logged again.
    reportedMissingPlayer_ = false;
    return &players[static_cast<std::size_t>(playerNumber)];
  }
  if (!reportedMissingPlayer_) {
    reportedMissingPlayer_ = true;
    GetLog().Error(fmt::format(
        "PlayerSelectScreen '{}': playerNumber {} is not a character shown here ({} in the catalogue, {} models)",
        Object().name, playerNumber, players.size(), playersList.size()));
  }
  return nullptr;
}

}  // namespace game
