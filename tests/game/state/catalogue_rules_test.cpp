/*
 * Tests the rules for level and player catalogues, and then the catalogues in the project's
 * assets. A check returns a list of problems, each with the index of the entry and the name of the
 * field, and an empty list means that no rule is broken. The broken catalogues start from
 * well-formed ones and have single fields changed, so the exact number of problems is known.
 */
#include "game/state/catalogue_rules.h"

#include <gtest/gtest.h>

#include "engine/content/content_library.h"
#include "engine/content/registry.h"
#include "game/game_types.h"
#include "game/support/game_world.h"

namespace game {
namespace {

TEST(CatalogueRules, WellFormedCataloguesPass) {
  EXPECT_TRUE(CheckLevelCatalogue(*testing::MakeLevels(3)).empty());
  EXPECT_TRUE(CheckPlayerCatalogue(*testing::MakePlayers(2)).empty());
  EXPECT_TRUE(CheckLevelCatalogue(LevelData{}).empty()) << "an empty catalogue breaks no rule";
}

TEST(CatalogueRules, BrokenRulesNameTheEntryAndField) {
  auto levels = testing::MakeLevels(3);
  // Two entries are broken. The id problem of entry 2 is expected ahead of the unlock problem,
  // although the locked level comes first in the catalogue.
  levels->levels[0].unlock = false;
  levels->levels[2].id = 5;
  auto levelProblems = CheckLevelCatalogue(*levels);
  ASSERT_EQ(levelProblems.size(), 2u);
  EXPECT_EQ(levelProblems[0].index, 2u);
  EXPECT_EQ(levelProblems[0].field, "id");
  EXPECT_EQ(levelProblems[1].field, "unlock");

  // A catalogue of one level, locked: the game could never start a level.
  auto single = testing::MakeLevels(1);
  single->levels[0].unlock = false;
  auto singleProblems = CheckLevelCatalogue(*single);
  ASSERT_EQ(singleProblems.size(), 1u);
  EXPECT_EQ(singleProblems[0].index, 0u);
  EXPECT_EQ(singleProblems[0].field, "unlock");

  auto players = testing::MakePlayers(2);
  players->players[0].purchased = false;
  // As with the levels, the id problem of the later entry is listed before the purchase problem.
  players->players[1].id = -1;
  auto playerProblems = CheckPlayerCatalogue(*players);
  ASSERT_EQ(playerProblems.size(), 2u);
  EXPECT_EQ(playerProblems[0].index, 1u);
  EXPECT_EQ(playerProblems[1].field, "purchased");
}

TEST(CatalogueRules, ShippedCataloguesLoadAndKeepTheRules) {
  engine::content::Registry registry;
  RegisterGameTypes(registry);
  engine::content::ContentLibrary library(std::filesystem::path(ARENA_SOURCE_DIR) / "assets", registry);
  auto errors = library.LoadAll();
  // Reports each load error as a failure with its own text and lets the test go on.
  for (const auto& e : errors) ADD_FAILURE() << e.ToString();
  auto levels = library.GetAsset<LevelData>("data/levels.json");
  auto players = library.GetAsset<PlayerData>("data/players.json");
  ASSERT_TRUE(levels && players);
  // Lower bounds, so adding levels or players does not break the test.
  EXPECT_GE(levels->levels.size(), 5u);
  EXPECT_GE(players->players.size(), 3u);
  for (const Level& level : levels->levels) {
    // Levels name their scene by text. A result of end() means that the name is not in the build
    // list.
    EXPECT_NE(library.BuildList().end(),
              std::find(library.BuildList().begin(), library.BuildList().end(), level.sceneToLoad))
        << level.label << " plays in a scene of the build";
    EXPECT_TRUE(level.levelGroupObj) << level.label;
  }
  for (const Player& player : players->players) EXPECT_TRUE(player.playerObj) << player.id;
  for (const char* scene : {"SplashScreen", "MainMenu", "TheEnd"})
    EXPECT_NE(library.BuildList().end(), std::find(library.BuildList().begin(), library.BuildList().end(), scene));
  // The position counts too: SplashScreen has to be the second entry, at index 1.
  EXPECT_EQ(library.BuildList().at(1), "SplashScreen");
}

}  // namespace
}  // namespace game
