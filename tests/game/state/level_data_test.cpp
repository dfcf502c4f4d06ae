/*
 * Tests finding a level by its label and by its number, including input that matches nothing.
 */
#include "game/state/level_data.h"

#include <gtest/gtest.h>

#include "game/support/game_world.h"

namespace game {
namespace {

TEST(LevelData, LookupsByNameAndNumber) {
  auto data = testing::MakeLevels(3);
  data->levels[2].label = "Level1";  // a second level with the first one's label

  EXPECT_EQ(data->GetLevelByName("Level1"), &data->levels[0]) << "the earlier of two equal labels";
  EXPECT_EQ(data->GetLevelByName("Level2"), &data->levels[1]);
  EXPECT_EQ(data->GetLevelByName("level2"), nullptr) << "names compare case-sensitively";
  EXPECT_EQ(data->GetLevelByNumber(1), &data->levels[0]);
  // Numbers count from 1, so number 3 is the entry at index 2, and 0 and 4 lie just outside.
  EXPECT_EQ(data->GetLevelByNumber(3), &data->levels[2]);
  EXPECT_EQ(data->GetLevelByNumber(0), nullptr);
  EXPECT_EQ(data->GetLevelByNumber(4), nullptr);
  // This is the smallest int. Subtracting 1 from it would overflow, so the lookup has to reject it
  // before working out an index.
  EXPECT_EQ(data->GetLevelByNumber(-2147483647 - 1), nullptr);
}

TEST(LevelData, EmptyCatalogueFindsNothing) {
  LevelData empty;
  EXPECT_EQ(empty.GetLevelByName(""), nullptr);
  EXPECT_EQ(empty.GetLevelByNumber(1), nullptr);
}

}  // namespace
}  // namespace game
