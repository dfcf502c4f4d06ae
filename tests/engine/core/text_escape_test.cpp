#include "engine/core/text_escape.h"

#include <gtest/gtest.h>

#include <string>

namespace engine_test {
namespace {

TEST(TextEscape, HelloEscapeAName) {
  // A name read from a file goes through it before it is printed.
  EXPECT_EQ(engine::EscapeControlCharacters("Boss\x1b[2J"), "Boss\\u001b[2J");
}

TEST(TextEscape, ControlCharactersAndBrokenUtf8BecomeEscapesTheRestStays) {
  const struct {
    // A std::string, not a char pointer, so the row with an embedded NUL keeps all three bytes.
    std::string text;
    std::string shown;
  } cases[] = {
      {"plain text, quotes ' \" and \\ stay", "plain text, quotes ' \" and \\ stay"},
      {"", ""},
      {std::string("a\0b", 3), "a\\u0000b"},
      {"\x01\t\n\r\x1f", "\\u0001\\u0009\\u000a\\u000d\\u001f"},
      {"del\x7f", "del\\u007f"},
      {"caf\xc3\xa9 \xe2\x86\x92 \xf0\x9f\x97\xa1", "caf\xc3\xa9 \xe2\x86\x92 \xf0\x9f\x97\xa1"},  // é → 🗡
      {"c1 \xc2\x80 \xc2\x9b[31m \xc2\xa0", "c1 \\u0080 \\u009b[31m \xc2\xa0"},  // U+00A0 is not a control
      {"lone \x9b and \xff", "lone \\x9b and \\xff"},
      {"cut \xe2\x86", "cut \\xe2\\x86"},
      {"overlong \xc0\xaf \xe0\x80\xaf", "overlong \\xc0\\xaf \\xe0\\x80\\xaf"},
      {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
      {"beyond \xf4\x90\x80\x80", "beyond \\xf4\\x90\\x80\\x80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    std::string shown = engine::EscapeControlCharacters(c.text);
    EXPECT_EQ(shown, c.shown);
    // Holds because backslashes pass through unescaped, so the output of one pass has nothing left
    // for the next to change.
    EXPECT_EQ(engine::EscapeControlCharacters(shown), shown) << "escaping twice changes nothing";
  }
}

}  // namespace
}  // namespace engine_test
