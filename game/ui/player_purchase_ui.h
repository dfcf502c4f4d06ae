#pragma once
// PlayerPurchaseUI: one row of the character list, with its price, a purchase button, an equip button
// and a badge marking the equipped character.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/state/player_data.h"

namespace game {

class PlayerPurchaseUI : public engine::Component {
 public:
  int playerIdx = 0;                       ///< the row's character, a position in the catalogue
  std::shared_ptr<PlayerData> playerData;  ///< replaced by GameManager's catalogue on the first frame
  engine::Ref<engine::ui::Text> priceText;
  engine::Ref<engine::ui::Button> purchaseButton;  ///< shown while not owned; pressable while the coins suffice
  engine::Ref<engine::ui::Button> equipButton;     ///< shown while owned and not equipped
  engine::Ref<engine::ui::Button> equipedButton;   ///< the badge on the equipped character's row

  /// Pays the price in coins and owns the character; does nothing while the coins are short.
  void PurchaseThisButton();
  /// Equips this row's character alone, makes it GameManager::playerID and shows the badge.
  void EquipThisButton();
  /// Equip button shown exactly while the character is not equipped, the badge exactly while it is.
  void UpdateEquipUI();
  /// Clears the equipped flag of every character, this row's included.
  void UnEquipOthers();

 protected:
  void OnEnabled() override;
  void OnFirstFrame() override;
  void OnTick() override;

 private:
  /// The row's character, or null (reported once) when playerIdx lies outside the catalogue.
  Player* RowPlayer();

  bool reportedMissingPlayer_ = false;
};

}  // namespace game
