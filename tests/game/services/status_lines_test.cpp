/*
 * Tests the global switch for status lines and the two PrintStatus functions that obey it. A test
 * sets the switch, prints, and looks at the lines the world's log has captured. The switch
 * outlives a single test, so the tests rely on it being off when they start and on the fixture
 * restoring it.
 */
#include "game/services/status_lines.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/services/firebase_analytics_handler.h"
#include "game/services/firebase_remote_config_handler.h"
#include "game/support/game_world.h"

namespace game {
namespace {

using testing::GameWorld;

/// Puts the switch back as it was, so no other test sees it on.
class StatusLines : public ::testing::Test {
 protected:
  void TearDown() override { SetStatusLinesEnabled(wasEnabled); }

  // Read when the fixture is constructed, which is before the test body can change the switch.
  bool wasEnabled = StatusLinesEnabled();
};

TEST_F(StatusLines, OffUntilSwitchedOn) {
  EXPECT_FALSE(StatusLinesEnabled());
  SetStatusLinesEnabled(true);
  EXPECT_TRUE(StatusLinesEnabled());
  SetStatusLinesEnabled(false);
  EXPECT_FALSE(StatusLinesEnabled());
}

TEST_F(StatusLines, PrintStatusWritesAnOrdinaryLineOnlyWhileOn) {
  GameWorld world;
  world.Boot();
  world.Frames(1);
  auto& handler = world.runtime.CreateObject("Analytics").AddComponent<FirebaseAnalyticsHandler>();
  using Writer = std::function<void(const std::string&, bool)>;
  // One function is a member of a live component, the other is static and takes the log as an
  // argument. The common signature lets one loop test both.
  const std::vector<std::pair<const char*, Writer>> writers = {
      {"FirebaseAnalyticsHandler",
       [&](const std::string& text, bool errorLog) { handler.PrintStatus(text, errorLog); }},
      {"FirebaseRemoteConfigHandler",
       [&](const std::string& text, bool errorLog) {
         FirebaseRemoteConfigHandler::PrintStatus(text, errorLog, world.log);
       }},
  };
  for (const auto& [writer, print] : writers) {
    for (bool on : {false, true}) {
      for (bool errorLog : {false, true}) {
        // The text differs for each of the eight combinations, so an older line cannot pass for
        // the new one.
        const std::string text = fmt::format("{} status, on {}, errorLog {}", writer, on, errorLog);
        SCOPED_TRACE(text);
        SetStatusLinesEnabled(on);
        const std::size_t before = world.capture.lines.size();
        print(text, errorLog);
        // Stops before back() is read if the expected line was not added.
        ASSERT_EQ(world.capture.lines.size(), before + (on ? 1 : 0));
        if (!on) continue;
        EXPECT_EQ(world.capture.lines.back().text, text);
        EXPECT_EQ(world.capture.lines.back().level, engine::LogLevel::Info) << "errorLog does not change the output";
      }
    }
  }
}

}  // namespace
}  // namespace game
