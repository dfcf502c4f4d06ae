// Font: widths as the window's rasteriser lays text out, and line breaking.

#include "engine/ui/font.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb/stb_truetype.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "ui_world.h"

namespace {

using engine::ui::Font;
using engine::ui::TextLine;
using testing::HasSubstr;

/// The font file read straight through stb_truetype, to check Font against.
class ReferenceFace {
 public:
  // stbtt_InitFont keeps a pointer to the bytes it is given, so info_ reads from data_ for as long
  // as the face is used. The empty check comes first so that no font offset is looked up in a file
  // that could not be read.
  ReferenceFace() : data_(arena_test::ReadText(ui_test::kFontPath)) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data_.data());
    ok_ = !data_.empty() && stbtt_InitFont(&info_, bytes, stbtt_GetFontOffsetForIndex(bytes, 0)) != 0;
  }
  // Check this before calling Width, which reads through info_ and has no check of its own.
  bool Ok() const { return ok_; }
  /// Sum of hmtx advances × the pixel-height scale, in reading order.
  float Width(const std::u32string& text, float size) const {
    // Each advance is scaled and then added, with the bearing ignored and no kerning looked up.
    // That is the rule Font has to match.
    float width = 0.0f;
    for (char32_t c : text) {
      int advance = 0;
      int bearing = 0;
      stbtt_GetCodepointHMetrics(&info_, static_cast<int>(c), &advance, &bearing);
      width += static_cast<float>(advance) * stbtt_ScaleForPixelHeight(&info_, size);
    }
    return width;
  }

 private:
  // Must stay unchanged and in place once info_ is set up, since info_ points into this buffer. A
  // copied face would still point into the original's bytes.
  std::string data_;
  stbtt_fontinfo info_{};
  bool ok_ = false;
};

class FontMeasure : public testing::Test {
 protected:
  // A constructor cannot use the ASSERT macros, so a failed load is recorded here and the test
  // body still runs.
  FontMeasure() { EXPECT_EQ(font.Load(ui_test::kFontPath), ""); }

  Font font;
  ReferenceFace reference;
};

TEST_F(FontMeasure, HelloWidthIsTheSumOfScaledAdvances) {
  ASSERT_TRUE(font.Loaded());
  ASSERT_TRUE(reference.Ok());
  // 48.5 shows that a fractional size is not rounded to whole pixels.
  for (float size : {16.0f, 32.0f, 48.5f}) {
    EXPECT_FLOAT_EQ(font.Measure("Level Complete!", size), reference.Width(U"Level Complete!", size)) << size;
    EXPECT_FLOAT_EQ(font.Advance(U'W', size), reference.Width(U"W", size));
  }
  // No kerning: a pair measures as its two letters apart.
  EXPECT_FLOAT_EQ(font.Measure("AV", 32), font.Advance(U'A', 32) + font.Advance(U'V', 32));
  // A proportional font: "i" is narrower than "W".
  EXPECT_LT(font.Advance(U'i', 32), font.Advance(U'W', 32));
}

// The literals below are split after the hex escape because a "b" right behind \x80 would be read
// as another hex digit.
TEST_F(FontMeasure, Utf8IsDecodedToCodePoints) {
  ASSERT_TRUE(reference.Ok());
  EXPECT_FLOAT_EQ(font.Measure("Café €5", 32), reference.Width(U"Café €5", 32));
  // A stray continuation byte and a cut-off sequence each read as one replacement character.
  EXPECT_FLOAT_EQ(font.Measure("a\x80"
                               "b",
                               32),
                  font.Measure("a\uFFFD"
                               "b",
                               32));
  // These are the first two of the three bytes of "€". Each one becomes its own replacement
  // character, so the expected text has two.
  EXPECT_FLOAT_EQ(font.Measure("ab\xE2\x82", 32), font.Measure("ab\uFFFD\uFFFD", 32));
}

TEST_F(FontMeasure, ControlCharactersAdvanceLikeTheWindowDrawsThem) {
  EXPECT_FLOAT_EQ(font.Advance(U'\r', 32), 0.0f);
  // A tab is a fixed four spaces wide and does not depend on the column it starts in.
  EXPECT_FLOAT_EQ(font.Advance(U'\t', 32), 4 * font.Advance(U' ', 32));
}

TEST_F(FontMeasure, ExplicitLineBreaksMakeLines) {
  // Empty text has no lines at all, yet a break at the end of a text opens one more empty line:
  // the three breaks below make four lines.
  EXPECT_THAT(font.Layout("", 32), testing::IsEmpty());
  const std::vector<TextLine> lines = font.Layout("COINS\n\n125\n", 32);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], (TextLine{"COINS", font.Measure("COINS", 32)}));
  EXPECT_EQ(lines[1], (TextLine{"", 0.0f}));
  EXPECT_EQ(lines[2], (TextLine{"125", font.Measure("125", 32)}));
  EXPECT_EQ(lines[3], (TextLine{"", 0.0f}));
}

TEST_F(FontMeasure, WrapsAtSpacesWithinTheWidth) {
  const std::string message =
      "You need more coins to unlock this character. Watch an ad to get free coins or finish a level.";
  const float size = 40.0f;
  const float width = 500.0f;
  const std::vector<TextLine> lines = font.Layout(message, size, width);
  // With a single line the loops below would pass without testing any wrapping.
  ASSERT_GT(lines.size(), 1u);
  std::string joined;
  for (const TextLine& line : lines) {
    EXPECT_LE(line.width, width) << line.text;
    EXPECT_FLOAT_EQ(line.width, font.Measure(line.text, size)) << line.text;
    // The space at a break belongs to neither line, so putting one back between lines must restore
    // the message exactly.
    joined += (joined.empty() ? "" : " ") + line.text;
  }
  EXPECT_EQ(joined, message);
  // Greedy: each line's next word would not have fitted on it.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    // On a line of one word, find returns npos and substr takes the whole line.
    const std::string next = lines[i + 1].text.substr(0, lines[i + 1].text.find(' '));
    EXPECT_GT(font.Measure(lines[i].text + " " + next, size), width) << lines[i].text;
  }
}

TEST_F(FontMeasure, WordLongerThanALineBreaksBetweenCharacters) {
  const std::string word = "Supercalifragilisticexpialidocious";
  // The extra unit keeps rounding from pushing the last letter out, but is too little for the "i"
  // that follows, so the first piece is exactly "Supercal".
  const float width = font.Measure("Supercal", 32) + 1.0f;
  const std::vector<TextLine> lines = font.Layout("go " + word, 32, width);
  ASSERT_GE(lines.size(), 3u);
  // The long word is not started in the room left after "go"; it begins on a line of its own.
  EXPECT_EQ(lines[0].text, "go");
  std::string rejoined;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_LE(lines[i].width, width);
    rejoined += lines[i].text;
  }
  // Breaking inside a word neither loses a letter nor adds a hyphen.
  EXPECT_EQ(rejoined, word);
  EXPECT_EQ(lines[1].text, "Supercal");
  // Narrower than any character: one character per line, never none.
  EXPECT_EQ(font.Layout("abc", 32, 1.0f).size(), 3u);
}

TEST_F(FontMeasure, ExplicitBreaksSurviveWrapping) {
  // The width is ample for both words, so only the newline can split them.
  const std::vector<TextLine> lines = font.Layout("Yes\nNo", 32, 1000.0f);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "Yes");
  EXPECT_EQ(lines[1].text, "No");
}

TEST(FontFallback, WithoutAFileEveryCodePointHasTheFixedAdvance) {
  const Font unloaded;
  EXPECT_FALSE(unloaded.Loaded());
  EXPECT_FLOAT_EQ(unloaded.Advance(U'W', 20), Font::kFallbackAdvance * 20);
  // "héllo" is six bytes but five code points, and the width counts code points.
  EXPECT_FLOAT_EQ(unloaded.Measure("héllo", 20), 5 * Font::kFallbackAdvance * 20);
}

TEST(FontLoad, BadFilesAreReportedAndKeepTheLoadedFont) {
  arena_test::TempDir dir("arena-font-test");
  arena_test::WriteText(dir / "not-a-font.ttf", "plain text, not a font");
  Font font;
  ASSERT_EQ(font.Load(ui_test::kFontPath), "");
  // Taken before the failed loads, to compare with the advance after them: a failed load must not
  // touch the font already in use.
  const float before = font.Advance(U'W', 32);
  EXPECT_THAT(font.Load(dir / "missing.ttf"), HasSubstr("cannot open"));
  EXPECT_THAT(font.Load(dir / "not-a-font.ttf"), HasSubstr("not a TrueType font"));
  EXPECT_TRUE(font.Loaded());
  EXPECT_FLOAT_EQ(font.Advance(U'W', 32), before);
}

}  // namespace
