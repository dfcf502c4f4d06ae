#pragma once
// PlayerEquipButton: the carousel's combined purchase/equip button. A press buys the character at
// buttonIdx when it is not owned yet, and equips it when it is.

#include "engine/core/component.h"

namespace game {

class PlayerEquipButton : public engine::Component {
 public:
  int buttonIdx = 0;  ///< the character acted on, a position in the catalogue; the carousel writes it every frame

  /// Owned: equips it alone and makes it GameManager::playerID. Not owned: pays its price in coins and
  /// owns it, without a coin test (the carousel keeps the button non-interactable while coins are short).
  void Click();
};

}  // namespace game
