// Parsing automation scripts: every command's words and values, and one clear error per malformed line.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/automation/script.h"
#include "engine/input/input.h"
#include "engine/input/key.h"
#include "support/input_bindings.h"

namespace {

using engine::automation::CommandKind;
using engine::automation::ParseScript;
using engine::automation::PressAction;
using testing::ElementsAre;

/// An input with the game's bindings, whose buttons and axes scripts name.
const engine::input::Input& GameInput() {
  // Built on the first call and shared by the tests afterwards; it is const, so no test can change
  // the bindings for another.
  static const engine::input::Input input = [] {
    engine::input::Input bound;
    bound.UseBindings(arena_test::ShippedBindings());
    return bound;
  }();
  return input;
}

TEST(Script, HelloCommandsWithCommentsQuotesAndJson) {
  std::string error;
  auto script = ParseScript(R"(# start a level
frames 3

click "Level 1 Button"
  key L tap
button Sprint down
axis Vertical 1
until-scene Arena 5
set GameManager GameManager coinCount 1000
send Knight GotDamage {"amount": 10}
send "Quote \"me\"" Ping
inspect Knight
list
quit
)",
                            "s.txt", error, nullptr, &GameInput());
  ASSERT_TRUE(script) << error;
  const auto& c = script->commands;
  ASSERT_EQ(c.size(), 12u);
  EXPECT_EQ(c[0].kind, CommandKind::Frames);
  EXPECT_EQ(c[0].count, 3);
  EXPECT_EQ(c[0].line, 2);
  EXPECT_EQ(c[1].kind, CommandKind::Click);
  EXPECT_THAT(c[1].words, ElementsAre("Level 1 Button"));
  EXPECT_EQ(c[2].key, static_cast<int>(engine::input::Key::L));
  EXPECT_EQ(c[2].press, PressAction::Tap);
  EXPECT_EQ(c[3].press, PressAction::Down);
  EXPECT_FLOAT_EQ(c[4].value, 1.0f);
  EXPECT_DOUBLE_EQ(c[5].seconds, 5.0);
  // The last word of "set" is parsed as JSON, so this is the number 1000 and not a string.
  EXPECT_EQ(c[6].json, 1000);
  EXPECT_EQ(c[7].json, nlohmann::json::parse(R"({"amount": 10})"));
  EXPECT_THAT(c[8].words, ElementsAre("Quote \"me\"", "Ping"));
  // A "send" without a value carries JSON null.
  EXPECT_TRUE(c[8].json.is_null());
  EXPECT_EQ(c[11].kind, CommandKind::Quit);
  EXPECT_EQ(c[11].line, 14);
}

TEST(Script, QuotedWordsTakeEscapedQuotesAndBackslashes) {
  struct Case {
    const char* line;
    const char* word;
  };
  const Case cases[] = {
      {R"(click "a\\b")", R"(a\b)"},
      {R"(click "ends in \\")", R"(ends in \)"},  // the quote after an escaped backslash closes the word
      {R"(click "\\\"q\\\"")", R"(\"q\")"},
      {R"(click "C:\dir")", R"(C:\dir)"},  // a backslash before anything else is itself
  };
  for (const Case& c : cases) {
    std::string error;
    auto script = ParseScript(c.line, "s.txt", error);
    ASSERT_TRUE(script) << c.line << ": " << error;
    // The word must be the only one, so a quote closed too early or too late fails here as well.
    EXPECT_THAT(script->commands.at(0).words, ElementsAre(c.word)) << c.line;
  }
}

TEST(Script, UntilSceneWaitsThirtySecondsUnlessTold) {
  std::string error;
  auto script = ParseScript("until-scene MainMenu", "s.txt", error);
  ASSERT_TRUE(script) << error;
  EXPECT_DOUBLE_EQ(script->commands[0].seconds, 30.0);
}

TEST(Script, AMalformedLineIsRefusedNamingItsLine) {
  // Each message is a fragment that the error must contain. The twenty-digit count does not fit in
  // 64 bits and must be refused, not wrapped. "nan" needs its own case because number parsers
  // commonly accept it, and it compares false against both ends of a range.
  const std::pair<const char*, const char*> cases[] = {
      {"jump 3", "unknown command 'jump'"},
      {"frames", "usage: frames N"},
      {"frames -1", "N must be a whole number"},
      {"frames 2.5", "N must be a whole number"},
      {"frames 99999999999999999999", "N must be a whole number"},
      {"wait nan", "SECONDS must be a number"},
      {"wait -1", "SECONDS must be a number"},
      {"click", "usage: click NAME"},
      {"click \"Level 1", "no closing quote"},
      {"key Banana tap", "no key named 'Banana'"},
      {"key L press", "expected down, up or tap"},
      {"button Fire9 tap", "no button named 'Fire9'"},
      {"axis Vertical 2", "VALUE must be a number from -1 to 1"},
      {"axis Sideways 1", "no axis named 'Sideways'"},
      {"focus away", "expected lost or gained"},
      {"quit now", "usage: quit"},
      {"set GameManager GameManager coinCount", "usage: set NAME TYPE FIELD VALUE"},
      {"set GameManager GameManager coinCount {oops", "is not a JSON value"},
      {"send Knight", "usage: send NAME METHOD [VALUE]"},
      {"inspect", "usage: inspect NAME [TYPE]"},
      {"layout-check now", "usage: layout-check"},
  };
  // Each bad line is placed third, after a comment and a valid command, so the prefix shows that
  // comment lines are counted. The valid "quit" after it must not rescue the script.
  for (const auto& [line, message] : cases) {
    SCOPED_TRACE(line);
    // A fresh string for each case, so a message left from the one before cannot satisfy the
    // checks.
    std::string error;
    EXPECT_FALSE(
        ParseScript(std::string("# comment\nframes 1\n") + line + "\nquit\n", "run.txt", error, nullptr, &GameInput()));
    EXPECT_THAT(error, testing::StartsWith("run.txt:3: "));
    EXPECT_THAT(error, testing::HasSubstr(message));
  }
}

}  // namespace
