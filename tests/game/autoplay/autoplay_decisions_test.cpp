// The bot's choices from made-up snapshots, without a runtime: the menu's taps in order, the mission
// started only once the fly-in has landed, a one-frame attack tap on an enemy in reach and faced, and
// a sprint away from a crowd when health is low.

#include "game/autoplay/autoplay_decisions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/autoplay/autoplay_senses.h"

namespace game {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// A bot that has started level 1's mission at game time 1.
AutoplayDecisions InTheFight() {
  AutoplayDecisions bot(std::nullopt);
  AutoplaySnapshot brief;
  brief.briefShown = brief.missionStartClickable = true;
  brief.levelCount = 5;
  bot.Decide(brief);
  brief.time = 1.0;
  EXPECT_EQ(bot.Decide(brief).click, "Mission Start Button");
  EXPECT_TRUE(bot.Fighting());
  return bot;
}

/// The character at the origin facing +z (heading 0), with the camera behind it.
AutoplaySnapshot Fight(double time, std::vector<glm::vec2> enemies, float health) {
  AutoplaySnapshot seen;
  seen.time = time;
  seen.hasCharacter = seen.hasAttackButton = true;
  seen.health = health;
  seen.maxHealth = 100.0f;
  seen.enemies = std::move(enemies);
  return seen;
}

TEST(AutoplayDecisions, TapsThroughTheMenuOneClickAFrameToTheFirstOpenLevel) {
  AutoplayDecisions bot(9);
  AutoplaySnapshot menu;
  menu.inMainMenu = menu.policyShown = menu.policyAcceptClickable = menu.playClickable = true;
  menu.levelCount = 5;
  menu.firstOpenLevel = 1;
  menu.levelButtonClickable = {1, 1, 1, 1, 1};
  EXPECT_TRUE(bot.Decide(menu).click.empty()) << "the menu gets a frame to settle";
  EXPECT_EQ(bot.Decide(menu).click, "Policy Accept Button");
  menu.policyShown = false;
  const AutoplayDecision& play = bot.Decide(menu);
  EXPECT_EQ(play.click, "Play Button");
  EXPECT_THAT(play.lines, ElementsAre("[autoplay] only 4 level(s) from level 2 on; playing those",
                                      "[autoplay] starting level 2 (4 level(s) to win)"));
  EXPECT_EQ(bot.Decide(menu).click, "Level 2 Button");
  EXPECT_EQ(bot.State(), AutoplayState::Running);
}

TEST(AutoplayDecisions, StartsTheMissionOnlyOnceTheFlyInHasLanded) {
  AutoplayDecisions bot(std::nullopt);
  AutoplaySnapshot brief;
  brief.briefShown = brief.missionStartClickable = brief.flyingIn = true;
  brief.levelCount = 5;
  brief.levelID = 2;
  EXPECT_THAT(bot.Decide(brief).lines, ElementsAre("[autoplay] starting level 3 (3 level(s) to win)"));
  brief.time = 5.0;
  EXPECT_TRUE(bot.Decide(brief).click.empty());
  brief.flyingIn = false;
  brief.time = 5.05;
  EXPECT_EQ(bot.Decide(brief).click, "Mission Start Button");
  EXPECT_TRUE(bot.Fighting());
}

TEST(AutoplayDecisions, AttacksAnEnemyInReachAndFacedWithAOneFrameTap) {
  AutoplayDecisions bot = InTheFight();
  const AutoplayDecision& strike = bot.Decide(Fight(2.0, {{0.0f, 1.5f}}, 100.0f));
  EXPECT_TRUE(strike.attack);
  EXPECT_EQ(strike.stick, glm::vec2(0.0f)) << "it stands to strike";
  EXPECT_EQ(strike.sprint, false);

  AutoplaySnapshot swinging = Fight(2.1, {{0.0f, 1.5f}}, 100.0f);
  swinging.attacking = true;
  const AutoplayDecision& next = bot.Decide(swinging);
  EXPECT_TRUE(next.releaseAttack);
  EXPECT_FALSE(next.attack);

  // The same enemy behind it: it turns first.
  const AutoplayDecision& turn = bot.Decide(Fight(3.0, {{0.0f, -1.5f}}, 100.0f));
  EXPECT_FALSE(turn.attack);
  ASSERT_TRUE(turn.stick);
  EXPECT_NEAR(turn.stick->y, -1.0f, 1e-5f);
}

TEST(AutoplayDecisions, SprintsAwayWhenCorneredWithLittleHealthAndFightsOnWhenHealthy) {
  const std::vector<glm::vec2> crowd = {{1.0f, 0.5f}, {1.0f, -0.5f}};
  AutoplayDecisions healthy = InTheFight();
  const AutoplayDecision& fights = healthy.Decide(Fight(2.0, crowd, 100.0f));
  ASSERT_TRUE(fights.stick);
  EXPECT_GT(fights.stick->x, 0.0f) << "it turns toward the nearer enemy";

  AutoplayDecisions hurt = InTheFight();
  const AutoplayDecision& flees = hurt.Decide(Fight(2.0, crowd, 30.0f));
  ASSERT_TRUE(flees.stick);
  EXPECT_NEAR(flees.stick->x, -1.0f, 1e-5f);
  EXPECT_NEAR(flees.stick->y, 0.0f, 1e-5f);
  EXPECT_EQ(flees.sprint, true);
  EXPECT_FALSE(flees.attack);
  EXPECT_THAT(flees.lines, IsEmpty());
}

TEST(AutoplayDecisions, AMenuThatNeverLetsItStartALevelEndsTheRunInTime) {
  // A menu ready for level 2, each case with the one thing that keeps the bot from it. Time scale 0
  // (a paused game) stops the game time, not the unscaled time the limit runs on.
  AutoplaySnapshot ready;
  ready.inMainMenu = ready.playClickable = true;
  ready.levelCount = 5;
  ready.firstOpenLevel = 1;
  ready.levelButtonClickable = {1, 1, 1, 1, 1};
  struct Case {
    const char* why;
    void (*spoil)(AutoplaySnapshot&);
    int clicksFirst;  // the clicks the bot makes before it is stuck
  };
  // clang-format off
  const Case cases[] = {
      {"the main menu never came",                  [](AutoplaySnapshot& s) { s.inMainMenu = false; },       0},
      {"the policy's Accept button takes no click", [](AutoplaySnapshot& s) { s.policyShown = true; },       0},
      {"the level catalogue is empty",              [](AutoplaySnapshot& s) {
                                                      s.levelCount = 0;
                                                      s.levelButtonClickable.clear(); },                      0},
      {"the Play button takes no click",            [](AutoplaySnapshot& s) { s.playClickable = false; },    0},
      {"its level button takes no click",           [](AutoplaySnapshot& s) { s.levelButtonClickable[1] = 0; }, 1},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    AutoplayDecisions bot(std::nullopt);
    AutoplaySnapshot menu = ready;
    c.spoil(menu);
    int clicks = 0;
    for (double t = 0.0; t <= 60.0; t += 0.5) {
      menu.unscaledTime = t;
      clicks += !bot.Decide(menu).click.empty();
      ASSERT_EQ(bot.State(), AutoplayState::Running) << "at " << t << " s";
    }
    EXPECT_EQ(clicks, c.clicksFirst);
    menu.unscaledTime = 60.5;
    const AutoplayDecision& last = bot.Decide(menu);
    EXPECT_EQ(bot.State(), AutoplayState::Lost);
    EXPECT_TRUE(last.finish);
    EXPECT_THAT(last.lines, testing::Contains(std::string("[autoplay] level 2 lost: ") + c.why + " after 60 s"));
  }
}

}  // namespace
}  // namespace game
