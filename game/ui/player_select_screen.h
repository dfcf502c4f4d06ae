#pragma once
// PlayerSelectScreen: the character carousel. It shows one display model at a time, steps with next
// and previous buttons, and drives the combined purchase/equip button and the price label for the
// character shown.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/state/player_data.h"
#include "game/ui/player_equip_button.h"

namespace engine {
class SceneObject;
}

namespace game {

class PlayerSelectScreen : public engine::Component {
 public:
  int playerNumber = 0;                         ///< the character shown: a position in playersList and in the catalogue
  engine::Ref<engine::ui::Button> equipButton;  ///< the combined purchase/equip button
  engine::Ref<engine::ui::Text> equipButtonText;  ///< its caption
  engine::Ref<engine::ui::Text> priceText;
  engine::Ref<PlayerEquipButton> equipButtonScript;  ///< the one on equipButton's object; taken on the first frame
  std::vector<engine::Ref<engine::SceneObject>> playersList;  ///< one display model per character, catalogue order
  engine::Ref<engine::ui::Button> nextButton;
  engine::Ref<engine::ui::Button> previousButton;

  /// One character on, stopping at the last.
  void NextPlayer();
  /// One character back, stopping at the first.
  void PreviousPlayer();
  /// Shows the model at playerNumber alone and sets which of next and previous can be pressed.
  void UpdateUI();
  /// Price label, the button's target and its caption: "Equiped" (not pressable), "Equip", or
  /// "Purchase" (pressable only when the coins suffice).
  void UpdateEquipButton();

 protected:
  void OnFirstFrame() override;
  void OnTick() override;

 private:
  /// The catalogue entry shown, or null (reported once) when playerNumber lies outside the catalogue
  /// or playersList.
  Player* ShownPlayer();
  /// The last position both playersList and the catalogue hold (0 when either is empty).
  int LastPosition() const;

  bool reportedMissingPlayer_ = false;
};

}  // namespace game
