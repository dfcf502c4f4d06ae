#pragma once
// The character catalogue: the playable characters with their prices and ownership flags.

#include <memory>
#include <vector>

#include "engine/content/asset.h"
#include "engine/core/object_template.h"

namespace game {

/// One character; exists only inside PlayerData::players. Its `id` equals its position in the list.
struct Player {
  int id = 0;                                               ///< zero-based position in the list
  int price = 0;                                            ///< cost in coins
  bool purchased = false;                                   ///< the player owns it
  bool equiped = false;                                     ///< marked as chosen in the shop
  std::shared_ptr<const engine::ObjectTemplate> playerObj;  ///< the playable character
};

/// The shared, mutable character catalogue data asset.
class PlayerData : public engine::content::Asset {
 public:
  std::vector<Player> players;
};

}  // namespace game
