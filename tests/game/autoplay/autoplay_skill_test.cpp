// The bot's skill: 1 is the bot at its best (nothing drawn, the old limits), lower reacts later, aims
// and swings worse and retreats later; its dice follow the seed; and the bot reports a level's
// figures, counting the strikes it took.

#include "game/autoplay/autoplay_skill.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "game/autoplay/autoplay_decisions.h"
#include "game/autoplay/autoplay_senses.h"

namespace game {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

TEST(AutoplaySkill, OneIsTheBestBotAndLowerSkillsLackInEveryWay) {
  const AutoplaySkill best = AutoplaySkill::FromLevel(1.0);
  EXPECT_TRUE(best.Perfect());
  EXPECT_EQ(best.reactionSeconds, 0.0);
  EXPECT_EQ(best.aimErrorDegrees, 0.0f);
  EXPECT_EQ(best.reachSlack, 0.0f);
  EXPECT_EQ(best.lowHealth, 0.45f);
  EXPECT_TRUE(AutoplaySkill::FromLevel(7.0).Perfect()) << "clamped to 1";

  const AutoplaySkill poor = AutoplaySkill::FromLevel(0.3);
  const AutoplaySkill worst = AutoplaySkill::FromLevel(-1.0);
  EXPECT_FALSE(poor.Perfect());
  EXPECT_EQ(worst.level, 0.0);
  EXPECT_LT(poor.reactionSeconds, worst.reactionSeconds);
  EXPECT_GT(poor.reactionSeconds, 0.0);
  EXPECT_GT(poor.aimErrorDegrees, 0.0f);
  EXPECT_GT(poor.reachSlack, 0.0f);
  EXPECT_GT(poor.swingPauseSeconds, 0.0);
  EXPECT_LT(poor.lowHealth, best.lowHealth);
  EXPECT_EQ(worst.lowHealth, 0.0f) << "a beginner never retreats";
}

TEST(AutoplayDice, TheSameSeedDrawsTheSameNumbersAndAnotherSeedOthers) {
  auto draws = [](std::uint64_t seed) {
    AutoplayDice dice(seed);
    std::vector<double> values;
    for (int i = 0; i < 50; ++i) values.push_back(dice.Uniform());
    return values;
  };
  const std::vector<double> first = draws(5);
  EXPECT_EQ(first, draws(5));
  EXPECT_NE(first, draws(6));
  for (double value : first) {
    EXPECT_GE(value, 0.0);
    EXPECT_LT(value, 1.0);
  }
}

/// A bot of `skill` that has started level 1's mission at game time 1.
AutoplayDecisions InTheFight(double skill, bool report = false) {
  AutoplayDecisions bot(std::nullopt, AutoplaySkill::FromLevel(skill), 7, report);
  AutoplaySnapshot brief;
  brief.briefShown = brief.missionStartClickable = true;
  brief.levelCount = 5;
  bot.Decide(brief);
  brief.time = 1.0;
  bot.Decide(brief);
  return bot;
}

/// The character at the origin facing +z with `health` of 100, an enemy in reach ahead.
AutoplaySnapshot EnemyAhead(double time, float health = 100.0f) {
  AutoplaySnapshot seen;
  seen.time = time;
  seen.hasCharacter = seen.hasAttackButton = true;
  seen.health = health;
  seen.maxHealth = 100.0f;
  seen.enemies = {{0.0f, 1.5f}};
  return seen;
}

TEST(AutoplaySkill, ALowSkillBotHoldsBackBeforeANewTargetThenStrikes) {
  AutoplayDecisions best = InTheFight(1.0);
  EXPECT_TRUE(best.Decide(EnemyAhead(2.0)).attack) << "the best bot strikes at once";

  AutoplayDecisions poor = InTheFight(0.0);
  const double reaction = AutoplaySkill::FromLevel(0.0).reactionSeconds;
  EXPECT_FALSE(poor.Decide(EnemyAhead(2.0)).attack);
  EXPECT_FALSE(poor.Decide(EnemyAhead(2.0 + reaction * 0.9)).attack);
  EXPECT_TRUE(poor.Decide(EnemyAhead(2.0 + reaction + 0.01)).attack);
}

TEST(AutoplayDecisions, ReportsTheLevelsFiguresWithTheStrikesItTook) {
  AutoplayDecisions bot = InTheFight(1.0, true);
  for (auto [time, health] : {std::pair{2.0, 100.0f}, {3.0, 88.0f}, {4.0, 88.0f}, {5.0, 70.0f}})
    EXPECT_THAT(bot.Decide(EnemyAhead(time, health)).lines, ::testing::IsEmpty());
  AutoplaySnapshot won = EnemyAhead(6.5, 70.0f);
  won.levelComplete = true;
  EXPECT_THAT(bot.Decide(won).lines,
              Contains("[autoplay] result {\"level\":1,\"ended\":\"won\",\"time\":5.500,\"health\":70.00,"
                       "\"maxHealth\":100.00,\"damage\":30.00,\"strikes\":2}"));

  AutoplayDecisions quiet = InTheFight(1.0);
  EXPECT_THAT(quiet.Decide(won).lines, ElementsAre("[autoplay] level 1 won in 5.5 s"));
}

}  // namespace
}  // namespace game
