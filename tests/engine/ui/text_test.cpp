// Text: preferred sizes and the lines drawn, wrapped at the label's rectangle.

#include "engine/ui/text.h"

#include <gtest/gtest.h>

#include <string>

#include "ui_world.h"

namespace {

using engine::ui::Font;
using engine::ui::HorizontalWrapMode;
using engine::ui::RectTransform;
using engine::ui::Text;
using engine::ui::VerticalWrapMode;

// Measures labels against the default font, so expected widths and line counts come from
// Font::Measure and Font::Layout instead of fixed numbers. Preferred heights are expected to be
// the line count times the font size. The width of the label's rectangle decides where text wraps,
// and the vertical overflow mode decides how many of the lines are returned. This message has no
// line break of its own, so more than one line means that it was wrapped.
constexpr const char* kLongMessage =
    "Your progress is saved on this device only. If you delete the game or clear its data, your levels, "
    "coins and characters are lost and cannot be brought back.";

class TextLayout : public ui_test::UiWorld {
 protected:
  TextLayout() : canvas(MakeCanvas(ui_test::kPortrait)) {}

  /// A label in a box of `size` on the canvas.
  Text& Label(std::string text, glm::vec2 size, float fontSize = 40.0f) {
    RectTransform& rect = Box("label", canvas.Object(), {0, 0}, size);
    auto& label = rect.Object().AddComponent<Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    return label;
  }
  // The base class loads the game's font in its constructor, which runs before this member is
  // bound.
  const Font& font = Font::Default();
  engine::ui::Canvas& canvas;
};

TEST_F(TextLayout, HelloPreferredSizeOfALabel) {
  Text& coins = Label("COINS: 125", {400, 60}, 48);
  EXPECT_FLOAT_EQ(coins.PreferredWidth(), font.Measure("COINS: 125", 48));
  EXPECT_FLOAT_EQ(coins.PreferredHeight(), 48.0f);
  ASSERT_EQ(coins.Lines().size(), 1u);
  EXPECT_EQ(coins.Lines()[0].text, "COINS: 125");
}

TEST_F(TextLayout, PreferredWidthIsTheWidestExplicitLineUnwrapped) {
  Text& label = Label("Shop\nCharacters and coins\nBack", {100, 100});
  label.wordWrap = true;  // wrapping does not narrow the preferred width
  // Truncation would keep only two lines of 40 in a box 100 high, which would hide the extra lines
  // that wrapping makes.
  label.verticalOverflow = VerticalWrapMode::Overflow;
  EXPECT_FLOAT_EQ(label.PreferredWidth(), font.Measure("Characters and coins", 40));
  EXPECT_GT(label.Lines().size(), 3u);
  EXPECT_GT(label.PreferredWidth(), 100.0f);
}

TEST_F(TextLayout, LongMessageWrappedAtTheDialogWidthGrowsTaller) {
  // The box is wide enough for the whole message on one line, which gives the height to compare
  // with. It is too low for even one line of 40, hence the overflow mode below.
  Text& message = Label(kLongMessage, {20000, 10}, 40);
  message.verticalOverflow = VerticalWrapMode::Overflow;
  const float oneLine = message.PreferredHeight();
  EXPECT_FLOAT_EQ(oneLine, 40.0f);

  // The dialog box: 80 % of a 1080-wide canvas.
  message.GetComponent<RectTransform>()->SetSize({864, 10});
  const std::vector<engine::ui::TextLine> lines = message.Lines();
  ASSERT_GT(lines.size(), 1u);
  EXPECT_FLOAT_EQ(message.PreferredHeight(), static_cast<float>(lines.size()) * 40.0f);
  EXPECT_EQ(lines.size(), font.Layout(kLongMessage, 40, 864).size());
  for (const auto& line : lines) EXPECT_LE(line.width, 864.0f) << line.text;
}

TEST_F(TextLayout, FittingTheBoxToTheMessageTwiceSettlesOnTheWrappedHeight) {
  // The message stretches with its box, as the alert dialog is built; the box starts small.
  RectTransform& box = Box("box", canvas.Object(), {108, 800}, {200, 100});
  // Stretched with no size of its own, so resizing the box also changes the width at which the
  // message wraps.
  RectTransform& messageRect = Stretched("message", box.Object());
  auto& message = messageRect.Object().AddComponent<Text>();
  message.text = kLongMessage;
  message.verticalOverflow = VerticalWrapMode::Overflow;

  // The argument is worked out before SetSize runs, so each pass measures at the width the box had
  // until then: 200 here, which gives many short lines and too great a height, and 864 in the
  // second pass.
  box.SetSize({864, message.PreferredHeight()});  // measured at the old, narrow width
  const float firstPass = box.GetRect().height;
  box.SetSize({864, message.PreferredHeight()});  // measured again at 864
  EXPECT_GT(firstPass, box.GetRect().height);
  // No font size was set on this label, so 32 is the default one.
  EXPECT_FLOAT_EQ(box.GetRect().height, static_cast<float>(font.Layout(kLongMessage, 32, 864).size()) * 32.0f);
}

TEST_F(TextLayout, WrappingNeedsWordWrapHorizontalWrapAndARectangle) {
  struct Case {
    const char* what;
    bool wordWrap;
    HorizontalWrapMode horizontal;
    bool wraps;
  };
  const Case cases[] = {{"wrap", true, HorizontalWrapMode::Wrap, true},
                        {"word wrap off", false, HorizontalWrapMode::Wrap, false},
                        {"horizontal overflow", true, HorizontalWrapMode::Overflow, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A height of 5000 has room for 125 lines of 40, so truncation does not cut Lines() and its
    // count can be compared with the preferred height.
    Text& label = Label(kLongMessage, {300, 5000});
    label.wordWrap = c.wordWrap;
    label.horizontalOverflow = c.horizontal;
    EXPECT_EQ(label.Wraps(), c.wraps);
    EXPECT_EQ(label.Lines().size() > 1, c.wraps);
    EXPECT_FLOAT_EQ(label.PreferredHeight(), static_cast<float>(label.Lines().size()) * 40.0f);
  }
  // A label without a layout rectangle has no width to wrap at.
  auto& loose = runtime.CreateObject("loose").AddComponent<Text>();
  loose.text = kLongMessage;
  EXPECT_FALSE(loose.Wraps());
  // One unwrapped line at the label's default size, however long the text is.
  EXPECT_FLOAT_EQ(loose.PreferredHeight(), loose.fontSize);
}

TEST_F(TextLayout, TruncateDrawsOnlyTheLinesThatFitWhole) {
  Text& label = Label("one\ntwo\nthree\nfour", {400, 130}, 40);  // room for 3.25 lines
  // No overflow mode was set, so truncation is the default. The fourth line would end at 160,
  // beyond the box's 130.
  EXPECT_EQ(label.Lines().size(), 3u);
  EXPECT_FLOAT_EQ(label.PreferredHeight(), 160.0f);  // the preferred height still counts them all
  label.verticalOverflow = VerticalWrapMode::Overflow;
  EXPECT_EQ(label.Lines().size(), 4u);
}

}  // namespace
