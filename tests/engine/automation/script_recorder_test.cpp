/*
 * Checks the recorder against the script language it writes. One test compares the recorded text
 * word for word, and another feeds it to ParseScript and compares the values that come back. Input
 * is recorded ahead of the Frame call it belongs to, so the order of calls becomes the order of
 * lines. The last test uses the parser alone, for the ranges of the window commands.
 */
#include "engine/automation/script_recorder.h"

#include <gtest/gtest.h>

#include "engine/automation/script.h"
#include "engine/input/input.h"
#include "support/input_bindings.h"

namespace {

using engine::automation::CommandKind;
using engine::automation::ScriptRecorder;

// Frames are gathered until an input or a new length ends the run: two of 0.016 become "frames 2"
// when W goes down. The third has the same length, so "dt" is not repeated; 0.0333 writes a new
// one.
TEST(ScriptRecorder, QuietFramesOfOneLengthCollapseAndEachNewLengthIsPinned) {
  ScriptRecorder recorder;
  recorder.Screen({1280.0f, 720.0f});
  recorder.Frame(0.016);
  recorder.Frame(0.016);
  recorder.Key(engine::input::Key::W, true);
  recorder.Frame(0.016);
  recorder.Frame(0.0333);
  recorder.Button("Fire1", false);
  recorder.Quit();
  EXPECT_EQ(recorder.Text(),
            "# A recorded session: replay with arena --headless --script FILE and the same --seed.\n"
            "screen 1280 720\n"
            "dt 0.016\n"
            "frames 2\n"
            "key W down\n"
            "frames 1\n"
            "dt 0.0333\n"
            "frames 1\n"
            "button Fire1 up\n"
            "quit\n");
  // The count is of frames, not of lines: 2 + 1 + 1.
  EXPECT_EQ(recorder.FrameCount(), 4);
}

TEST(ScriptRecorder, EveryLineItWritesParsesBackToTheSameValues) {
  ScriptRecorder recorder;
  // A float may need nine significant digits to survive as text, so a recorder that rounded to
  // fewer would fail the exact comparison below.
  recorder.Stick("Joystick0", {0.123456789f, -1.0f});
  recorder.Touchpad("Touchpad0", {3.5f, 0.0f});
  recorder.TouchButton("Attack", true);
  recorder.ClickAt({612.5f, 33.25f});
  // The recorder has to escape the inner quotes for the parser to read this as one word.
  recorder.Click("Pause \"Big\" Button");
  recorder.Axis("Horizontal", -0.7f);
  recorder.Focus(false);
  recorder.Frame(1.0 / 60.0);
  std::string error;
  engine::input::Input bound;
  bound.UseBindings(arena_test::ShippedBindings());
  auto script = engine::automation::ParseScript(recorder.Text(), "recorded.txt", error, nullptr, &bound);
  ASSERT_TRUE(script) << error;
  const auto& c = script->commands;
  // Seven inputs, plus the "dt" and "frames" lines that the single Frame call produces. The
  // heading is a comment and yields no command.
  ASSERT_EQ(c.size(), 9u);
  EXPECT_EQ(c[0].kind, CommandKind::Stick);
  EXPECT_EQ(c[0].value, 0.123456789f);
  EXPECT_EQ(c[0].value2, -1.0f);
  EXPECT_EQ(c[1].kind, CommandKind::Touchpad);
  EXPECT_EQ(c[2].kind, CommandKind::TouchButton);
  EXPECT_EQ(c[3].kind, CommandKind::ClickAt);
  EXPECT_EQ(c[3].value, 612.5f);
  EXPECT_EQ(c[3].value2, 33.25f);
  EXPECT_EQ(c[4].kind, CommandKind::Click);
  EXPECT_EQ(c[4].words[0], "Pause \"Big\" Button");
  EXPECT_EQ(c[5].value, -0.7f);
  EXPECT_EQ(c[6].kind, CommandKind::Focus);
  EXPECT_EQ(c[7].kind, CommandKind::FrameTime);
  EXPECT_EQ(c[7].seconds, 1.0 / 60.0);
  EXPECT_EQ(c[8].kind, CommandKind::Frames);
}

TEST(ScriptRecorder, TheWindowCommandsRefuseBadValues) {
  std::string error;
  // A frame of no time would never let `wait` or `until-scene` end: the range is --dt's.
  EXPECT_FALSE(engine::automation::ParseScript("dt 2\n", "s.txt", error));
  EXPECT_EQ(error, "s.txt:1: SECONDS must be a number from 0.0001 to 1, not '2'");
  EXPECT_FALSE(engine::automation::ParseScript("frames 1\ndt 0\n", "s.txt", error));
  EXPECT_EQ(error, "s.txt:2: SECONDS must be a number from 0.0001 to 1, not '0'");
  EXPECT_FALSE(engine::automation::ParseScript("screen 0 720\n", "s.txt", error));
  EXPECT_FALSE(engine::automation::ParseScript("click-at 10\n", "s.txt", error));
  EXPECT_EQ(error, "s.txt:1: usage: click-at X Y");
}

}  // namespace
