// ContentWatcher: content files created, written and removed are reported once they have stood still,
// once each; files still changing, other files and scans between polls report nothing.

#include "engine/content/content_watcher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content_test_support.h"

namespace {

using engine::content::ContentFileChange;
using engine::content::ContentWatcher;
using Kind = engine::content::ContentFileChange::Kind;
using testing::ElementsAre;
using testing::Field;

// Scans a little more often than the steps below, so rounding never skips one.
constexpr ContentWatcher::Timing kTiming{.pollSeconds = 0.09, .settleSeconds = 0.15};

// Turns seconds into a time point the test chooses, so settling can be tested without sleeping.
// The cast is needed because a floating-point duration does not convert implicitly to integer
// clock ticks. At(0.0) is 1000 s after the clock's epoch.
ContentWatcher::Clock::time_point At(double seconds) {
  return ContentWatcher::Clock::time_point(
      std::chrono::duration_cast<ContentWatcher::Clock::duration>(std::chrono::duration<double>(1000.0 + seconds)));
}

// Matches path and kind together, so the right path reported with the wrong kind still fails.
auto Change(const std::string& path, Kind kind) {
  return testing::AllOf(Field(&ContentFileChange::path, path), Field(&ContentFileChange::kind, kind));
}

class ContentWatcherTest : public testing::Test {
 protected:
  // These files exist before a test builds its watcher, so they count as already known: rewriting
  // levels.json is Written, not Created, and deleting gone.json is Removed.
  ContentWatcherTest() {
    dir.Write("build.json", R"({ "scenes": [] })");
    dir.Write("data/levels.json", R"({ "type": "Levels" })");
    dir.Write("data/gone.json", "{}");
  }

  content_test::TempContent dir;
};

TEST_F(ContentWatcherTest, ReportsCreatedWrittenAndRemovedFilesOnceTheyHaveSettled) {
  ContentWatcher watcher(dir.Root(), kTiming);
  EXPECT_FALSE(watcher.Poll(At(0.0))) << "nothing changed";
  dir.Write("data/levels.json", R"({ "type": "Levels", "title": "New" })");
  dir.Write("prefabs/enemy.json", "{}");
  dir.Remove("data/gone.json");
  dir.Write("audio/theme.wav", "not content");
  // Only 0.05 s have passed since the poll at 0.0, less than pollSeconds (0.09), so no scan is
  // due.
  EXPECT_FALSE(watcher.Poll(At(0.05))) << "between scans";
  EXPECT_FALSE(watcher.Poll(At(0.1))) << "the change is seen, not yet settled";
  // The changes were first seen at 0.1, so here they have stood still for 0.1 s, short of
  // settleSeconds (0.15). At 0.3 it is 0.2 s, and one poll returns all three.
  EXPECT_FALSE(watcher.Poll(At(0.2))) << "0.1 s still";
  auto changes = watcher.Poll(At(0.3));
  ASSERT_TRUE(changes);
  // ElementsAre checks the order too: the removal comes last although its path sorts first.
  EXPECT_THAT(*changes,
              ElementsAre(Change("data/levels.json", Kind::Written), Change("prefabs/enemy.json", Kind::Created),
                          Change("data/gone.json", Kind::Removed)));
  EXPECT_FALSE(watcher.Poll(At(0.4))) << "reported once";
  EXPECT_FALSE(watcher.Poll(At(1.0)));
}

TEST_F(ContentWatcherTest, AFileStillBeingWrittenIsReportedWhenItStops) {
  ContentWatcher watcher(dir.Root(), kTiming);
  // An editor that writes a piece each scan: never settled while it goes on.
  std::string text = "{";
  // The text grows by one byte per step, so the file's size differs at every scan even where file
  // times are coarse.
  for (int step = 1; step <= 5; ++step) {
    text += " ";
    dir.Write("data/levels.json", text);
    EXPECT_FALSE(watcher.Poll(At(0.1 * step))) << "step " << step;
  }
  // The last write was seen at 0.5: 0.1 s of quiet is too little here, 0.2 s at the next poll is
  // enough.
  EXPECT_FALSE(watcher.Poll(At(0.6)));
  auto changes = watcher.Poll(At(0.7));
  ASSERT_TRUE(changes);
  // An opening brace and spaces are not valid JSON, yet the file is reported: the watcher does not
  // depend on the content parsing.
  EXPECT_THAT(*changes, ElementsAre(Change("data/levels.json", Kind::Written)));
}

TEST(ContentFileChanges, DescribeNamesTheFilesAndWhatHappened) {
  struct Case {
    // One change is described without a count. Longer lists start with the count and spell out at
    // most three changes, so in the four-change case d.json becomes "...".
    std::vector<ContentFileChange> changes;
    const char* text;
  };
  // clang-format off
  const Case cases[] = {
      {{{"prefabs/levels/level_1.json", Kind::Written}}, "prefabs/levels/level_1.json changed"},
      {{{"data/new.json", Kind::Created}}, "data/new.json created"},
      {{{"a.json", Kind::Written}, {"b.json", Kind::Removed}}, "2 files changed (a.json changed, b.json removed)"},
      {{{"a.json", Kind::Written}, {"b.json", Kind::Written}, {"c.json", Kind::Created}, {"d.json", Kind::Written}},
       "4 files changed (a.json changed, b.json changed, c.json created, ...)"},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(engine::content::DescribeChanges(c.changes), c.text);
}

}  // namespace
