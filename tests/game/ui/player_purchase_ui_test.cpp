/*
 * Drives a list of character rows through load, frames and presses, and checks each row's buttons
 * against the shared catalogue and the coin count. Row indices are read when the Shop scene is
 * built, so a test that wants other rows changes them before Open. Price and buttons follow the
 * data from one frame to the next, while the equipped badge is first set after a short wait that
 * begins when the row is enabled. Purchase and equip are tried both through button clicks and by
 * calling the row's methods directly.
 */
#include "game/ui/player_purchase_ui.h"

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/support/game_world.h"
#include "game/support/ui_scene.h"

namespace game {
namespace {

using testing::GameWorld;
using testing::MakeObject;
using testing::MakeWith;

/// A character list with one row per character (prices 0, 1000, 2000; the first owned and equipped).
/// Each row's purchase, equip and badge buttons start shown; the badges start hidden.
class CharacterList : public ::testing::Test {
 protected:
  void SetUp() override {
    world.players = testing::MakePlayers(3);
    world.scenes.Add("Shop", [this](engine::Runtime& runtime, engine::Scene& scene) {
      // The builder runs at each load, so references from an earlier scene are dropped before new
      // ones are added. Open relies on this when it compares the number of rows.
      rows.clear();
      for (int idx : rowIndices) {
        engine::SceneObject& object = MakeObject(runtime, scene, "Row" + std::to_string(idx));
        PlayerPurchaseUI& row = object.AddComponent<PlayerPurchaseUI>();
        row.playerIdx = idx;
        row.priceText = MakeWith<engine::ui::Text>(runtime, scene, "Price", &object);
        row.purchaseButton = MakeWith<engine::ui::Button>(runtime, scene, "Purchase", &object);
        // An authored action names a target object and a method, so a click on the widget ends in
        // the row's PurchaseThisButton.
        row.purchaseButton->onClick.actions.push_back({object, "PurchaseThisButton", {}});
        row.equipButton = MakeWith<engine::ui::Button>(runtime, scene, "Equip", &object);
        row.equipButton->onClick.actions.push_back({object, "EquipThisButton", {}});
        row.equipedButton = MakeWith<engine::ui::Button>(runtime, scene, "Equiped", &object);
        // Hiding is done on the badge's object, which is also the flag that Shown reads.
        row.equipedButton->Object().SetActive(false);
        rows.push_back(row);
      }
    });
    world.Boot();
    world.Frames(1);
  }

  /// Opens the list and runs its first frame and tick (less than the 0.05 s the badge waits for).
  void Open() {
    world.runtime.LoadScene("Shop");
    world.Frames(2);
    ASSERT_EQ(rows.size(), rowIndices.size());
    for (const auto& row : rows) ASSERT_TRUE(row);
  }

  static bool Shown(const engine::Ref<engine::ui::Button>& button) { return button->Object().ActiveSelf(); }
  PlayerPurchaseUI& Row(std::size_t i) const { return *rows.at(i); }
  std::vector<Player>& Players() { return world.players->players; }
  /// Rows whose badge is shown, as a string of 0s and 1s.
  std::string Badges() const {
    std::string shown;
    for (const auto& row : rows) shown += Shown(row->equipedButton) ? '1' : '0';
    return shown;
  }

  GameWorld world;
  std::vector<int> rowIndices{0, 1, 2};
  std::vector<engine::Ref<PlayerPurchaseUI>> rows;
};

TEST_F(CharacterList, EachFrameTheRowShowsPriceAndTheButtonsItsCharacterAllows) {
  struct Case {
    bool purchased;
    bool equiped;
    int coins;
    bool purchaseShown;
    bool purchaseInteractable;
    bool equipShown;
  };
  // Row 1's character costs 1000.
  const Case cases[] = {
      {false, false, 999, true, false, false},
      {false, false, 1000, true, true, false},
      {true, false, 5000, false, true, true},
      {true, true, 0, false, false, false},
  };
  Open();
  // Lets the delayed badge step finish first, so that only the per-frame update acts during the
  // cases.
  world.Frames(6);
  for (const Case& c : cases) {
    Players()[1].purchased = c.purchased;
    Players()[1].equiped = c.equiped;
    world.Manager().coinCount = c.coins;
    world.Frames(1);
    const PlayerPurchaseUI& row = Row(1);
    EXPECT_EQ(row.priceText->text, "1000");
    EXPECT_EQ(Shown(row.purchaseButton), c.purchaseShown) << "purchased " << c.purchased << ", coins " << c.coins;
    // This follows the coins alone, even while the button is hidden: in the third case the
    // character is owned, yet 5000 coins against a price of 1000 leave it interactable.
    EXPECT_EQ(row.purchaseButton->interactable, c.purchaseInteractable) << "coins " << c.coins;
    EXPECT_EQ(Shown(row.equipButton), c.equipShown) << "purchased " << c.purchased << ", equiped " << c.equiped;
  }
}

TEST_F(CharacterList, TheBadgeIsSetAFractionOfASecondAfterTheRowIsEnabled) {
  Open();
  EXPECT_EQ(Badges(), "000") << "the badge waits 0.05 s after the row is enabled";
  // Together with the two frames run by Open this passes the 0.05 s wait.
  world.Frames(4);
  EXPECT_EQ(Badges(), "100");
  EXPECT_FALSE(Shown(Row(0).equipButton));
  EXPECT_EQ(Row(0).playerData, world.players) << "the game manager's catalogue";

  // Equipped elsewhere while the list was away: enabling the rows again moves the badge after the wait.
  for (const auto& row : rows) row->Object().SetActive(false);
  // All characters become owned so that ownership cannot decide where the badge goes; only the
  // equipped flag differs between rows.
  for (Player& player : Players()) player.purchased = true;
  Players()[0].equiped = false;
  Players()[2].equiped = true;
  // Enabling a row starts its wait again, so the frames below must cover the full 0.05 s.
  for (const auto& row : rows) row->Object().SetActive(true);
  world.Frames(6);
  EXPECT_EQ(Badges(), "001");
}

TEST_F(CharacterList, APurchaseNeedsThePriceInCoinsAndDoesNotEquip) {
  struct Case {
    int coins;
    int coinsAfter;
    bool purchased;
  };
  Open();
  for (const Case& c : {Case{999, 999, false}, Case{1000, 0, true}, Case{2500, 1500, true}}) {
    // Each case starts with the character not owned, or the purchase in the third case would have
    // nothing to buy.
    Players()[1].purchased = false;
    world.Manager().coinCount = c.coins;
    world.Frames(1);
    // Calling the method directly passes by the widget's interactable flag, so the refusal at 999
    // coins has to come from the method's own price check. With 2500 coins, 1500 are left.
    Row(1).PurchaseThisButton();
    EXPECT_EQ(world.Manager().coinCount, c.coinsAfter) << "from " << c.coins;
    EXPECT_EQ(Players()[1].purchased, c.purchased) << "from " << c.coins;
    EXPECT_FALSE(Players()[1].equiped);
    EXPECT_EQ(world.Manager().playerID, 0);
  }
  world.Frames(1);
  EXPECT_FALSE(Shown(Row(1).purchaseButton)) << "owned: the purchase button goes";
  EXPECT_TRUE(Shown(Row(1).equipButton)) << "and the equip button comes";
}

TEST_F(CharacterList, EquippingMovesTheOnlyBadgeToTheRow) {
  Players()[1].purchased = true;
  Open();
  // The first badge must be in place before the press, so that the later move is the press's doing
  // and not the delayed first setting.
  world.Frames(4);
  ASSERT_EQ(Badges(), "100");

  ASSERT_TRUE(Row(1).equipButton->Click());
  EXPECT_EQ(world.Manager().playerID, 1);
  EXPECT_FALSE(Players()[0].equiped);
  EXPECT_TRUE(Players()[1].equiped);
  EXPECT_FALSE(Shown(Row(1).equipButton)) << "at once, not at the next frame";
  EXPECT_TRUE(Shown(Row(1).equipedButton));

  // Only the pressed row updates at once. Row 0 learns of the change from the catalogue in its own
  // update, so it needs this frame.
  world.Frames(1);
  EXPECT_EQ(Badges(), "010") << "the row that lost its character drops its badge at its next tick";
  EXPECT_TRUE(Shown(Row(0).equipButton));
}

TEST_F(CharacterList, ARowOutsideTheCatalogueReportsOnceAndDoesNothing) {
  // Must be set before Open, because the builder reads the indices while loading. Both lie just
  // outside the three characters.
  rowIndices = {3, -1};
  Open();
  world.Frames(10);
  EXPECT_EQ(world.capture.CountLevel(engine::LogLevel::Error), 2) << "one line per row, not per frame";
  // More than the highest price of 2000, so unchanged coins cannot be explained by a lack of
  // money.
  world.Manager().coinCount = 9000;
  for (const auto& row : rows) {
    row->PurchaseThisButton();
    row->EquipThisButton();
    EXPECT_TRUE(Shown(row->purchaseButton)) << "left as authored";
    EXPECT_TRUE(Shown(row->equipButton));
    EXPECT_FALSE(Shown(row->equipedButton));
  }
  EXPECT_EQ(world.Manager().coinCount, 9000);
  EXPECT_EQ(world.Manager().playerID, 0);
  EXPECT_TRUE(Players()[0].equiped);
  // Still two: the direct calls above add no reports of their own.
  EXPECT_EQ(world.capture.CountLevel(engine::LogLevel::Error), 2);
}

}  // namespace
}  // namespace game
