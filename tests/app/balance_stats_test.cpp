// The balance report's arithmetic on a small table: percentiles between ranks, the win rate over the
// finished runs, means with a loss counting no health left, and failures counted and kept by seed.

#include "app/balance_stats.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace app {
namespace {

TEST(BalanceStats, PercentilesInterpolateBetweenTheNearestRanks) {
  // clang-format off
  struct Case { std::vector<double> values; double p; double expected; };
  // The rank is p times one less than the count, over the sorted values: for four values at 0.5 it
  // is 1.5, halfway between 2 and 3, hence 2.5. Unsorted rows show that callers need not sort.
  const Case cases[] = {
      {{4.0},                    0.5, 4.0},
      {{3.0, 1.0, 2.0},          0.5, 2.0},
      {{1.0, 2.0, 3.0, 4.0},     0.5, 2.5},
      {{10.0, 20.0},             0.1, 11.0},
      {{0.0, 10.0, 20.0, 30.0, 40.0, 50.0, 60.0, 70.0, 80.0, 90.0, 100.0}, 0.9, 90.0},
      {{5.0, 1.0},               0.0, 1.0},
      {{5.0, 1.0},               1.0, 5.0},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(*Percentile(c.values, c.p), c.expected) << c.p;
  // No values means no percentile, rather than a zero that could pass for a result.
  EXPECT_FALSE(Percentile({}, 0.5));
  const Spread spread = *SpreadOf({9.0, 1.0, 5.0, 3.0, 7.0});
  EXPECT_DOUBLE_EQ(spread.median, 5.0);
  // Five sorted values put p10 at rank 0.4, so 1 + 0.4 * 2 = 1.8; p90 is at rank 3.6, so 7 + 0.6 *
  // 2 = 8.2.
  EXPECT_DOUBLE_EQ(spread.p10, 1.8);
  EXPECT_DOUBLE_EQ(spread.p90, 8.2);
  EXPECT_DOUBLE_EQ(spread.min, 1.0);
  EXPECT_DOUBLE_EQ(spread.max, 9.0);
}

BalanceRun Played(int level, int skillIndex, std::uint64_t seed, BalanceOutcome outcome, double seconds = 0.0,
                  double health = 0.0, int strikes = 0, int coins = 0) {
  BalanceRun run;
  run.level = level;
  run.skillIndex = skillIndex;
  // These must agree with the skill list given to Aggregate below, where the index picks the same
  // value.
  run.skill = skillIndex == 0 ? 0.5 : 1.0;
  run.seed = seed;
  run.outcome = outcome;
  run.seconds = seconds;
  run.healthLeft = health;
  run.strikesReceived = strikes;
  run.damageTaken = strikes * 10.0;
  run.coins = coins;
  // Only a run that did not finish carries a fault; a lost one counts as finished.
  if (!run.Finished()) run.fault = "it went wrong";
  return run;
}

TEST(BalanceStats, AggregatesEachLevelAndSkillAndKeepsTheFailures) {
  using enum BalanceOutcome;
  const std::vector<BalanceRun> runs = {
      Played(1, 0, 11, Won, 10.0, 0.8, 2, 100), Played(1, 0, 12, Won, 20.0, 0.6, 4, 300),
      Played(1, 0, 13, Lost, 5.0, 0.0, 9),      Played(1, 0, 14, Hung),
      Played(1, 1, 15, Won, 8.0, 1.0, 0, 200),  Played(2, 1, 16, Crashed),
  };
  // Two levels by two skills give four cells, including the one for level 2 and skill 0, which no
  // run reaches.
  const BalanceTable table = Aggregate(runs, 2, {0.5, 1.0});
  ASSERT_EQ(table.cells.size(), 4u);

  const BalanceCell& poor = table.At(1, 0);
  EXPECT_EQ(poor.runs, 4);
  EXPECT_EQ(poor.finished, 3);
  EXPECT_EQ(poor.wins, 2);
  EXPECT_EQ(poor.failures, 1);
  // The hung run is left out of the divisor: two wins in three finished runs, not in four.
  EXPECT_DOUBLE_EQ(poor.winRate, 2.0 / 3.0);
  ASSERT_TRUE(poor.secondsToWin);
  // Only wins count towards this time. The loss at 5 seconds would otherwise pull the median down
  // to 10 and the minimum to 5.
  EXPECT_DOUBLE_EQ(poor.secondsToWin->median, 15.0);
  EXPECT_DOUBLE_EQ(poor.secondsToWin->min, 10.0);
  EXPECT_DOUBLE_EQ(poor.healthLeft, (0.8 + 0.6) / 3.0);
  // The loss is included here: (2 + 4 + 9) / 3 strikes, and at 10 damage a strike, 150 / 3.
  EXPECT_DOUBLE_EQ(poor.strikesReceived, 5.0);
  EXPECT_DOUBLE_EQ(poor.damageTaken, 50.0);
  EXPECT_DOUBLE_EQ(poor.coins, 400.0 / 3.0);

  EXPECT_DOUBLE_EQ(table.At(1, 1).winRate, 1.0);
  EXPECT_EQ(table.At(2, 0).runs, 0);
  EXPECT_FALSE(table.At(2, 0).secondsToWin);
  const BalanceCell& crashed = table.At(2, 1);
  EXPECT_EQ(crashed.runs, 1);
  EXPECT_EQ(crashed.finished, 0);
  // With no finished run the rate is a plain zero, not the result of dividing zero by zero.
  EXPECT_DOUBLE_EQ(crashed.winRate, 0.0);

  ASSERT_EQ(table.failures.size(), 2u);
  // Failures keep the order of the runs, and the seed tells which run each came from.
  EXPECT_EQ(table.failures[0].seed, 14u);
  EXPECT_EQ(table.failures[0].outcome, Hung);
  EXPECT_EQ(table.failures[1].seed, 16u);
  EXPECT_STREQ(OutcomeName(table.failures[1].outcome), "crashed");
}

}  // namespace
}  // namespace app
