// AddToCurrency: coins and gems change within what the save holds (int32), never wrapping.

#include "game/state/currency.h"

#include <gtest/gtest.h>

#include <climits>

namespace game {
namespace {

TEST(Currency, ChangesSaturateAtWhatTheSaveHolds) {
  struct Case {
    int count;
    int amount;
    int expected;
  };
  // clang-format off
  const Case cases[] = {
      {100,          50,       150},
      {2147483600,   160,      INT_MAX},
      {INT_MAX,      1,        INT_MAX},
      {INT_MAX,      INT_MAX,  INT_MAX},
      {4000,         -4000,    0},
      {-10,          -INT_MAX, INT_MIN},
      {INT_MAX,      -1,       INT_MAX - 1},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " + " << c.amount);
    EXPECT_EQ(AddToCurrency(c.count, c.amount), c.expected);
  }
}

}  // namespace
}  // namespace game
