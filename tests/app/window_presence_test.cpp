// WindowPresence: the window's frames stop while the player is away and start again when they return.

#include "app/window_presence.h"

#include <gtest/gtest.h>

namespace {

using app::WindowPresence;
using Turn = WindowPresence::Turn;

TEST(WindowPresence, FramesRunWhileTheWindowHasTheFocus) {
  WindowPresence presence;
  EXPECT_TRUE(presence.Present());
  EXPECT_EQ(presence.Next(false), Turn::Run);
  EXPECT_EQ(presence.Next(false), Turn::Run);
}

TEST(WindowPresence, LosingTheFocusStopsTheFramesUntilItComesBack) {
  WindowPresence presence;
  EXPECT_EQ(presence.Next(false), Turn::Run);
  presence.Focus(false);
  EXPECT_FALSE(presence.Present());
  // Stop comes on one turn only, the first after the focus went. Later turns answer Wait, so work
  // done on leaving, such as a save, is not repeated while the player is away.
  EXPECT_EQ(presence.Next(false), Turn::Stop);
  EXPECT_EQ(presence.Next(false), Turn::Wait);
  EXPECT_EQ(presence.Next(false), Turn::Wait);
  presence.Focus(true);
  EXPECT_EQ(presence.Next(false), Turn::Resume) << "the first frame back starts its time afresh";
  EXPECT_EQ(presence.Next(false), Turn::Run);
}

TEST(WindowPresence, AMinimisedWindowStopsEvenWithTheFocus) {
  WindowPresence presence;
  presence.Minimised(true);
  EXPECT_EQ(presence.Next(false), Turn::Stop);
  // The focus goes while the window is still minimised, so restoring it leaves a reason to stay
  // away: the answer is Wait, with neither a second Stop nor an early Resume.
  presence.Focus(false);
  presence.Minimised(false);
  EXPECT_EQ(presence.Next(false), Turn::Wait) << "restored but still without the focus";
  presence.Focus(true);
  EXPECT_EQ(presence.Next(false), Turn::Resume);
}

TEST(WindowPresence, FocusLostAndRegainedBetweenFramesStopsNothing) {
  WindowPresence presence;
  presence.Focus(false);
  presence.Focus(true);
  // Both changes came before this call, and a turn is decided by the state it finds, so neither
  // Stop nor Resume is due.
  EXPECT_EQ(presence.Next(false), Turn::Run);
}

TEST(WindowPresence, AQuitRunsItsFrameWhileThePlayerIsAway) {
  WindowPresence presence;
  presence.Focus(false);
  EXPECT_EQ(presence.Next(false), Turn::Stop);
  // The argument says a quit is pending. It outranks the missing focus.
  EXPECT_EQ(presence.Next(true), Turn::Resume);
}

TEST(WindowPresence, AWindowThatStopsForNothingRunsEveryTurn) {
  WindowPresence hidden(false);
  hidden.Focus(false);
  hidden.Minimised(true);
  EXPECT_TRUE(hidden.Present());
  EXPECT_EQ(hidden.Next(false), Turn::Run);
  EXPECT_EQ(hidden.Next(false), Turn::Run);
}

}  // namespace
