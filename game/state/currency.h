#pragma once
// Coins and gems: counts the save holds as 32-bit integers, so every change saturates there.

#include <cstdint>
#include <limits>

namespace game {

/// `count` changed by `amount`, held within what the save can store (int32): a reward on a full purse
/// leaves it full rather than wrapping it negative.
constexpr int AddToCurrency(int count, int amount) {
  constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kHighest = std::numeric_limits<std::int32_t>::max();
  const std::int64_t sum = static_cast<std::int64_t>(count) + amount;
  return static_cast<int>(sum < kLowest ? kLowest : sum > kHighest ? kHighest : sum);
}

}  // namespace game
