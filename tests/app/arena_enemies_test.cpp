// The enemies of the shipped levels through scripts: a kill pays once, from the seeded random source,
// and the last kill of a level completes it; an enemy left to strike kills the character.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/scripted_arena.h"

namespace {

using ArenaEnemies = arena_test::ScriptedArena;

// West is hit twice and GameManager is inspected before East is touched, so the first report holds
// West's pay alone. The second report comes one frame after East's death, and the 150 frames after
// it give the Level Complete screen time to come up.
const std::string kKillBothGuards = std::string(arena_test::kToLevelOne) + R"(frames 90
send "Level 1 Gate Guard West" GotDamage 100
send "Level 1 Gate Guard West" GotDamage 100
inspect "Level 1 Gate Guard West" StateController
inspect LevelManager LevelManager
inspect GameManager GameManager
send "Level 1 Gate Guard East" GotDamage 100
inspect "Level 1 Gate Guard East" StateController
frames 1
inspect GameManager GameManager
frames 150
inspect "Level Complete Screen"
quit
)";

TEST_F(ArenaEnemies, AKillPaysOnceFromTheSeedAndTheLastKillCompletesTheLevel) {
  auto first = Play(kKillBothGuards, {"--seed", "42"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  nlohmann::json west = Inspected(first.out, "Level 1 Gate Guard West StateController");
  EXPECT_EQ(west["isDead"], true);
  EXPECT_EQ(west["health"], 75.0 - 200.0);  // a grunt starts with 75; health keeps dropping
  EXPECT_EQ(west["enabled"], false);
  // The second hit on West must not count as another kill: with two guards in the level, counting
  // it twice would leave 0 here.
  EXPECT_EQ(Inspected(first.out, "LevelManager LevelManager")["numberOfEnemies"], 1);
  nlohmann::json east = Inspected(first.out, "Level 1 Gate Guard East StateController");
  const std::vector<nlohmann::json> managers = AllInspected(first.out, "GameManager GameManager");
  // The reports come in script order: index 0 is from after West's death, index 1 from after
  // East's.
  ASSERT_EQ(managers.size(), 2u);
  EXPECT_EQ(managers[0]["levelComplete"], false);
  EXPECT_EQ(managers[1]["levelComplete"], true);
  // Each death paid its drawn coins or one gem, never both, and the second hit on the dead guard nothing.
  const int westCoins = west["reward"], eastCoins = east["reward"];
  // The draw is checked for both guards, whether the death paid coins or a gem. The range is half
  // open: 100 and 159 pass, 160 fails.
  for (int reward : {westCoins, eastCoins}) EXPECT_TRUE(reward >= 100 && reward < 160) << reward;
  const int coins0 = managers[0]["coinCount"], gems0 = managers[0]["gemCount"];
  // With a draw of 120, the totals must be 120 coins and no gem, or no coins and one gem. Paying
  // the second hit as well would give 240 coins, two gems or one of each, and all of these fail
  // both halves.
  EXPECT_TRUE((coins0 == westCoins && gems0 == 0) || (coins0 == 0 && gems0 == 1)) << managers[0].dump();
  const int coins1 = managers[1]["coinCount"], gems1 = managers[1]["gemCount"];
  // The totals add up over the level, so East's pay is the difference from the first report.
  EXPECT_TRUE((coins1 - coins0 == eastCoins && gems1 == gems0) || (coins1 == coins0 && gems1 == gems0 + 1))
      << managers[1].dump();
  EXPECT_THAT(first.out, testing::HasSubstr("[inspect] Level Complete Screen Transform {\"activeInHierarchy\":true"));

  auto again = Play(kKillBothGuards, {"--seed", "42"});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(Inspected(again.out, "Level 1 Gate Guard West StateController")["reward"], westCoins);
  EXPECT_EQ(Inspected(again.out, "Level 1 Gate Guard East StateController")["reward"], eastCoins);
}

}  // namespace

namespace {

TEST_F(ArenaEnemies, ACharacterStandingBeforeAGuardIsStruckOncePerSwingUntilItDies) {
  // Holding the axis for 4.5 seconds walks the knight up to a guard; it then stands for 25 seconds
  // without hitting back, which must be long enough for at least ten swings.
  auto result = Play(R"(until-scene MainMenu
frames 1
click "Play Button"
frames 1
click "Level 1 Button"
until-scene Arena 5
wait 6
click "Mission Start Button"
frames 1
axis Vertical 1
wait 4.5
axis Vertical 0
wait 25
inspect Knight
inspect GameManager GameManager
inspect "Game Over Screen"
quit
)");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // The number of swings depends on timing, so it is read from the log and the later counts are
  // derived from it.
  const int swings = CountLines(result.out, "Attack Succeeded");
  EXPECT_GE(swings, 10) << "100 health at 10 a hit";
  // Each swing's volume hurts once: one report per swing.
  EXPECT_EQ(CountLines(result.out, "Player triggered in attack and triggered object is AttackPoint"), swings);
  EXPECT_GE(CountLines(result.out, "Player in range of enemy chase now"), 1);
  // At 10 damage a hit, 100 health is gone at the tenth swing. With 12 swings, the tenth, eleventh
  // and twelfth each report it, which is 12 - 9 = 3 lines.
  EXPECT_EQ(CountLines(result.out, "Game Over"), swings - 9) << "the tenth hit kills; later ones only repeat it";
  EXPECT_LE(Inspected(result.out, "Knight PlayerController")["health"].get<double>(), 0.0);
  EXPECT_EQ(Inspected(result.out, "Knight Animator")["state"], "Death");
  EXPECT_EQ(Inspected(result.out, "GameManager GameManager")["isDead"], true);
  EXPECT_EQ(Inspected(result.out, "Game Over Screen Transform")["activeSelf"], true);
}

}  // namespace
