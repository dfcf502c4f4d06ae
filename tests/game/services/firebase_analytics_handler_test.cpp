/*
 * Checks that FirebaseAnalyticsHandler keeps the singleton rules and that its event methods have
 * no visible effect, whether called directly or by message name.
 */
#include "game/services/firebase_analytics_handler.h"

#include <gtest/gtest.h>

#include "game/support/game_world.h"
#include "singleton_rule.h"

namespace game {
namespace {

using testing::GameWorld;
using testing::SingletonRule;

INSTANTIATE_TEST_SUITE_P(FirebaseAnalyticsHandler, SingletonRule,
                         ::testing::Values(testing::MakeSingletonKind("FirebaseAnalyticsHandler",
                                                                      FirebaseAnalyticsHandler::Instance,
                                                                      testing::Duplicate::RemovesOnlyItself, false)),
                         testing::SingletonKindName);

TEST(FirebaseAnalyticsHandler, EventsGoNowhere) {
  GameWorld world;
  world.Boot();
  world.Frames(1);
  auto& handler = world.runtime.CreateObject("Analytics").AddComponent<FirebaseAnalyticsHandler>();
  // Taken after the handler exists, so lines logged while creating it do not count against the
  // events.
  const std::size_t lines = world.capture.lines.size();

  EXPECT_TRUE(handler.Object().SendMessage("InitializeFirebase_Analytics"));
  EXPECT_TRUE(handler.Object().SendMessage("LogFirebaseEvent", std::string("level_start")));
  handler.LogFirebaseEvent("level_start", "level", "3");
  // The 2 matches the number of names and of values in the two lists.
  handler.LogFirebaseEvent_Group("level_end", 2, {"level", "coins"}, {"3", "400"});
  world.Frames(1);

  EXPECT_FALSE(handler.isInitialized);
  EXPECT_EQ(world.capture.lines.size(), lines);
}

}  // namespace
}  // namespace game
