/*
 * Presses the combined button directly, with no carousel or widget around it, and checks the two
 * things a press can do. The character at buttonIdx is bought if it is not owned and equipped if
 * it is, so one press never does both. An index outside the catalogue leads to an error line and
 * no change.
 */
#include "game/ui/player_equip_button.h"

#include <gtest/gtest.h>

#include "game/support/game_world.h"

namespace game {
namespace {

using testing::GameWorld;

/// The combined button alone over a three-character catalogue (prices 0, 1000, 2000; the first owned
/// and equipped).
class CombinedButton : public ::testing::Test {
 protected:
  void SetUp() override {
    world.players = testing::MakePlayers(3);
    world.Boot();
    world.Frames(1);
    button = &world.runtime.CreateObject("EquipButton").AddComponent<PlayerEquipButton>();
  }

  std::vector<Player>& Players() { return world.players->players; }

  GameWorld world;
  PlayerEquipButton* button = nullptr;
};

TEST_F(CombinedButton, ANotOwnedCharacterIsPaidForAndOwnedWithoutACoinTest) {
  struct Case {
    int coins;
    int coinsAfter;
  };
  // The carousel keeps the button from being pressed while the coins are short; the press itself pays.
  for (const Case& c : {Case{1500, 500}, Case{1000, 0}, Case{300, -700}}) {
    // Ownership is taken back for each case, since a press on an owned character would equip it
    // instead of paying.
    Players()[1].purchased = false;
    world.Manager().coinCount = c.coins;
    button->buttonIdx = 1;
    button->Click();
    // The price of 1000 is subtracted whatever the balance, so 300 coins end at -700.
    EXPECT_EQ(world.Manager().coinCount, c.coinsAfter) << "from " << c.coins;
    EXPECT_TRUE(Players()[1].purchased);
    EXPECT_FALSE(Players()[1].equiped) << "buying does not equip";
    EXPECT_TRUE(Players()[0].equiped);
    EXPECT_EQ(world.Manager().playerID, 0);
  }
}

TEST_F(CombinedButton, AnOwnedCharacterIsEquippedAloneAndSelected) {
  Players()[2].purchased = true;
  Players()[1].equiped = true;  // even two flags set are both cleared
  world.Manager().coinCount = 50;
  button->buttonIdx = 2;
  button->Click();
  EXPECT_FALSE(Players()[0].equiped);
  EXPECT_FALSE(Players()[1].equiped);
  EXPECT_TRUE(Players()[2].equiped);
  EXPECT_EQ(world.Manager().playerID, 2);
  EXPECT_EQ(world.Manager().coinCount, 50) << "equipping is free";
}

TEST_F(CombinedButton, AnIndexOutsideTheCatalogueIsReportedAndChangesNothing) {
  // The nearest invalid index on each side: 3 is one past the last of three characters, -1 one
  // before the first.
  for (int index : {3, -1}) {
    const int errorsBefore = world.capture.CountLevel(engine::LogLevel::Error);
    world.Manager().coinCount = 5000;
    button->buttonIdx = index;
    button->Click();
    EXPECT_EQ(world.capture.CountLevel(engine::LogLevel::Error) - errorsBefore, 1) << index;
    EXPECT_EQ(world.Manager().coinCount, 5000);
    EXPECT_EQ(world.Manager().playerID, 0);
    EXPECT_TRUE(Players()[0].equiped);
  }
}

}  // namespace
}  // namespace game
