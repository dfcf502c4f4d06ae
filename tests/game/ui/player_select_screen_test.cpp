/*
 * Steps a character carousel through its models and checks the step buttons, the caption and
 * price, and the combined button that buys or equips the shown character. Open sizes the catalogue
 * and the model list separately and picks the starting position, then loads the scene, whose
 * builder binds the buttons to methods by name. A click on a step button changes playerNumber at
 * once, but the models, caption and price are checked only after a further frame has let the
 * screen catch up. The combined button reaches the character through the index that the screen
 * hands to its script.
 */
#include "game/ui/player_select_screen.h"

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/support/game_world.h"
#include "game/support/ui_scene.h"
#include "game/ui/player_equip_button.h"

namespace game {
namespace {

using testing::GameWorld;
using testing::MakeObject;
using testing::MakeWith;

// Differs from every caption the screen writes, so finding it unchanged shows that the screen left
// the text alone.
constexpr const char* kAuthoredCaption = "...";

/// A carousel scene: one display model per character (all shown as authored), next and previous
/// buttons and the combined button, bound by authored actions to the carousel's and the combined
/// button's methods. Characters cost 1000 × their position; the first is owned and equipped.
class Carousel : public ::testing::Test {
 protected:
  void SetUp() override {
    world.scenes.Add("Shop", [this](engine::Runtime& runtime, engine::Scene& scene) {
      engine::SceneObject& object = MakeObject(runtime, scene, "Carousel");
      PlayerSelectScreen& screen = object.AddComponent<PlayerSelectScreen>();
      // Read when the scene loads, so Open has to set startAt and modelCount before it calls
      // LoadScene.
      screen.playerNumber = startAt;
      for (int i = 0; i < modelCount; ++i)
        screen.playersList.push_back(MakeObject(runtime, scene, "Model" + std::to_string(i)));
      // Makes a button whose click calls the named method on the carousel object, and returns a
      // reference for the screen to keep.
      auto stepButton = [&](const char* name, const char* method) {
        engine::ui::Button& button = MakeWith<engine::ui::Button>(runtime, scene, name);
        button.onClick.actions.push_back({object, method, {}});
        return engine::Ref<engine::ui::Button>(button);
      };
      screen.nextButton = stepButton("Next", "NextPlayer");
      screen.previousButton = stepButton("Previous", "PreviousPlayer");
      // The combined button's own "Click" goes to its PlayerEquipButton, which comes first on the object.
      engine::SceneObject& equip = MakeObject(runtime, scene, "EquipButton");
      equip.AddComponent<PlayerEquipButton>();
      engine::ui::Button& equipButton = equip.AddComponent<engine::ui::Button>();
      equipButton.onClick.actions.push_back({equip, "Click", {}});
      screen.equipButton = equipButton;
      engine::ui::Text& caption = MakeWith<engine::ui::Text>(runtime, scene, "Caption", &equip);
      caption.text = kAuthoredCaption;
      screen.equipButtonText = caption;
      screen.priceText = MakeWith<engine::ui::Text>(runtime, scene, "Price");
      carousel = screen;
    });
    world.Boot();
    world.Frames(1);
  }

  /// Opens the shop over `characters` characters (and as many models unless `models` says otherwise),
  /// showing position `at`, and runs its first frame and tick.
  void Open(int characters, int at = 0, int models = -1) {
    // Only the list inside the catalogue is replaced. The catalogue object stays the same, so
    // whoever already shares it sees the new characters.
    world.players->players = testing::MakePlayers(characters)->players;
    startAt = at;
    // A negative count stands for one model per character; an explicit count lets models and
    // catalogue disagree.
    modelCount = models < 0 ? characters : models;
    // Cleared so that the check below proves the new scene was built, instead of passing on a
    // reference from an earlier Open.
    carousel = nullptr;
    world.runtime.LoadScene("Shop");
    world.Frames(2);
    ASSERT_TRUE(carousel);
  }

  std::vector<Player>& Players() { return world.players->players; }
  engine::ui::Button& Next() const { return *carousel->nextButton; }
  engine::ui::Button& Previous() const { return *carousel->previousButton; }
  engine::ui::Button& Equip() const { return *carousel->equipButton; }
  std::string Caption() const { return carousel->equipButtonText->text; }
  /// Which models are shown, as a string of 0s and 1s.
  std::string Shown() const {
    std::string shown;
    for (const auto& model : carousel->playersList) shown += model->ActiveSelf() ? '1' : '0';
    return shown;
  }

  GameWorld world;
  int startAt = 0;
  int modelCount = 0;
  engine::Ref<PlayerSelectScreen> carousel;
};

TEST_F(Carousel, ShowsTheModelOfTheCurrentCharacterAlone) {
  Open(3);
  // The builder never sets equipButtonScript, so the screen must have found it on the equip
  // button's object.
  EXPECT_EQ(carousel->equipButtonScript.Get(), carousel->equipButton->Object().GetComponent<PlayerEquipButton>());
  EXPECT_EQ(Shown(), "100");
  ASSERT_TRUE(Next().Click());
  world.Frames(1);
  EXPECT_EQ(carousel->playerNumber, 1);
  EXPECT_EQ(Shown(), "010");
  ASSERT_TRUE(Next().Click());
  world.Frames(1);
  EXPECT_EQ(Shown(), "001");
  ASSERT_TRUE(Previous().Click());
  world.Frames(1);
  EXPECT_EQ(Shown(), "010");
}

TEST_F(Carousel, NextAndPreviousCanBePressedExactlyTowardsAnotherCharacter) {
  struct Case {
    int characters;
    int at;
    bool next;
    bool previous;
  };
  // Next is allowed while the position is below the last one, previous while it is above 0. Of
  // four characters, position 3 is the last, so only previous remains.
  const Case cases[] = {
      {1, 0, false, false},  // a single character: nowhere to go
      {2, 0, true, false},  {2, 1, false, true}, {4, 0, true, false},
      {4, 1, true, true},   {4, 2, true, true},  {4, 3, false, true},
  };
  for (const Case& c : cases) {
    Open(c.characters, c.at);
    EXPECT_EQ(Next().interactable, c.next) << c.characters << " characters, at " << c.at;
    EXPECT_EQ(Previous().interactable, c.previous) << c.characters << " characters, at " << c.at;
  }
}

TEST_F(Carousel, StepsStopAtTheFirstAndTheLastCharacter) {
  Open(3);
  // Called directly, not through the disabled button, so the limit being tested is the one inside
  // the step method.
  carousel->PreviousPlayer();
  EXPECT_EQ(carousel->playerNumber, 0);
  // Five steps from position 0 would reach 5; with three characters they stop at 2.
  for (int i = 0; i < 5; ++i) carousel->NextPlayer();
  EXPECT_EQ(carousel->playerNumber, 2);
  world.Frames(1);
  EXPECT_EQ(Shown(), "001");
  EXPECT_FALSE(Next().Click()) << "and the button says so";

  Open(1);
  carousel->NextPlayer();
  EXPECT_EQ(carousel->playerNumber, 0);
}

TEST_F(Carousel, TheCombinedButtonFollowsTheShownCharacter) {
  struct Case {
    bool purchased;
    bool equiped;
    int coins;
    const char* caption;
    bool interactable;
  };
  // Character 1 costs 1000.
  const Case cases[] = {
      {true, true, 0, "Equiped", false},
      {true, false, 0, "Equip", true},
      {false, false, 999, "Purchase", false},
      {false, false, 1000, "Purchase", true},
  };
  Open(3, 1);
  // Coins decide only while the character is not owned: an owned one can be equipped with 0 coins,
  // and an equipped one leaves nothing to press.
  for (const Case& c : cases) {
    Players()[1].purchased = c.purchased;
    Players()[1].equiped = c.equiped;
    world.Manager().coinCount = c.coins;
    world.Frames(1);
    EXPECT_EQ(Caption(), c.caption) << "purchased " << c.purchased << ", equiped " << c.equiped << ", coins "
                                    << c.coins;
    EXPECT_EQ(Equip().interactable, c.interactable) << c.caption << " with " << c.coins << " coins";
  }
  EXPECT_EQ(carousel->priceText->text, "1000");
  // This index tells the combined button which character its next press acts on, so it must match
  // the one shown.
  EXPECT_EQ(carousel->equipButtonScript->buttonIdx, 1);
}

TEST_F(Carousel, BuyingThenEquippingTakesTwoPresses) {
  Open(3);
  world.Manager().coinCount = 2500;
  ASSERT_TRUE(Next().Click());
  // The second click needs no frame in between: position 1 of three is not the last, so Next is
  // still allowed.
  ASSERT_TRUE(Next().Click());
  world.Frames(1);
  ASSERT_EQ(Caption(), "Purchase");
  EXPECT_EQ(carousel->priceText->text, "2000");

  // The first press only pays: 2500 - 2000 leaves 500 coins and the character owned.
  ASSERT_TRUE(Equip().Click());
  world.Frames(1);
  EXPECT_EQ(world.Manager().coinCount, 500);
  EXPECT_TRUE(Players()[2].purchased);
  EXPECT_FALSE(Players()[2].equiped) << "buying does not equip";
  EXPECT_EQ(world.Manager().playerID, 0);
  EXPECT_EQ(Caption(), "Equip");

  // The same button now finds the character owned, so this press equips it and makes it the
  // selected one.
  ASSERT_TRUE(Equip().Click());
  world.Frames(1);
  EXPECT_EQ(world.Manager().playerID, 2);
  EXPECT_FALSE(Players()[0].equiped);
  EXPECT_TRUE(Players()[2].equiped);
  EXPECT_EQ(Caption(), "Equiped");
  EXPECT_FALSE(Equip().Click()) << "an equipped character's button cannot be pressed";
}

TEST_F(Carousel, APositionOutsideTheCatalogueReportsOnceAndLeavesTheScreenAlone) {
  struct Case {
    int characters;
    int at;
    int models;
  };
  // Past the catalogue and the models; before the first; a model without a catalogue entry.
  for (const Case& c : {Case{3, 5, 3}, Case{3, -1, 3}, Case{2, 2, 3}}) {
    // Errors add up across the cases, so each case counts only those raised after this point.
    const int errorsBefore = world.capture.CountLevel(engine::LogLevel::Error);
    Open(c.characters, c.at, c.models);
    world.Frames(10);
    EXPECT_EQ(world.capture.CountLevel(engine::LogLevel::Error) - errorsBefore, 1) << "at " << c.at;
    // Every model starts shown, so a row of ones means the screen switched none of them off. In
    // the third case that includes model 2, which exists but has no character behind it.
    EXPECT_EQ(Shown(), std::string(static_cast<std::size_t>(c.models), '1')) << "every model as authored";
    EXPECT_EQ(Caption(), kAuthoredCaption);
    EXPECT_TRUE(Next().interactable);
    EXPECT_TRUE(Previous().interactable);
  }
  // A step brings it back to a character it can show.
  carousel->PreviousPlayer();
  world.Frames(1);
  // The last case left the carousel at position 2 over two characters, so one step back lands on
  // 1, the last valid position.
  EXPECT_EQ(carousel->playerNumber, 1);
  EXPECT_EQ(Shown(), "010");
}

}  // namespace
}  // namespace game
