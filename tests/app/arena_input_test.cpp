// The game's controls are content: a key moved in data/input.json moves the game with it, without a
// rebuild, and a malformed bindings file is refused naming its file and JSON path.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scripted_arena.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using testing::HasSubstr;

// Each test edits one string in a private copy of the content and starts the game on that copy
// with --content, so the source tree's assets stay untouched and no test sees another's bindings.
class ArenaInput : public arena_test::ScriptedArena {
 protected:
  /// A copy of the game's content with `find` replaced by `replace` in data/input.json.
  fs::path ContentWith(const std::string& find, const std::string& replace) {
    // The counter gives every call its own folder (content-0, content-1 and so on). A test may
    // call this several times, and fs::copy without an overwrite option fails on files that
    // already exist.
    const fs::path content = dir / ("content-" + std::to_string(copies++));
    fs::copy(fs::path(ARENA_SOURCE_DIR) / "assets", content, fs::copy_options::recursive);
    std::string text = arena_test::ReadText(content / "data" / "input.json");
    // Only the first match is replaced, so `find` has to be long enough to hit the intended
    // binding. If it is absent the test is marked failed, but the unedited copy is still returned.
    // An empty `find` matches at 0, and with an empty `replace` it leaves the text as it was.
    const std::size_t at = text.find(find);
    EXPECT_NE(at, std::string::npos) << find;
    if (at != std::string::npos) text.replace(at, find.size(), replace);
    arena_test::WriteText(content / "data" / "input.json", text);
    return content;
  }

  /// Level 1 from a fresh start, its brief dismissed, then `then`; the knight is inspected before and after.
  static std::string InLevel(const std::string& then) {
    // `then` is pasted between two script lines, so it must end with a newline or the closing
    // inspect would be joined to its last command.
    return "until-scene MainMenu 10\nframes 1\nclick \"Play Button\"\nframes 1\nclick \"Level 1 Button\"\n"
           "until-scene Arena 5\nwait 6\nclick \"Mission Start Button\"\nframes 1\ninspect Knight\n" +
           then + "inspect Knight\nquit\n";
  }

  static float Z(const nlohmann::json& transform) { return transform["position"][2].get<float>(); }

  int copies = 0;
};

TEST_F(ArenaInput, AVerticalAxisMovedToAnotherKeyWalksTheKnightWithThatKey) {
  // Only W is swapped for I; Up stays bound in both versions. The same copy serves both runs
  // below, one with the new key and one with the old.
  const fs::path content = ContentWith(R"("positiveKeys": ["W", "Up"])", R"("positiveKeys": ["I", "Up"])");
  auto moved = Play(InLevel("key I down\nwait 1\nkey I up\n"), {"--content", content.string()});
  ASSERT_EQ(moved.exitCode, 0) << moved.err;
  auto poses = AllInspected(moved.out, "Knight Transform");
  // InLevel inspects the knight once before and once after the keys, so the difference between the
  // two poses is the walk itself.
  ASSERT_EQ(poses.size(), 2u);
  EXPECT_GT(Z(poses[1]) - Z(poses[0]), 1.0f) << "a second's walk along the camera's +z";

  auto unbound = Play(InLevel("key W down\nwait 1\nkey W up\n"), {"--content", content.string()});
  ASSERT_EQ(unbound.exitCode, 0) << unbound.err;
  poses = AllInspected(unbound.out, "Knight Transform");
  ASSERT_EQ(poses.size(), 2u);
  // The walk with the bound key must exceed 1 unit, while this one may drift by 0.01 at most, so
  // the two outcomes cannot be confused.
  EXPECT_NEAR(Z(poses[1]), Z(poses[0]), 0.01f) << "W walks no more";
}

TEST_F(ArenaInput, Fire1MovedToAnotherKeyAttacksWithThatKey) {
  const fs::path content = ContentWith(R"("keys": ["LeftControl"])", R"("keys": ["F"])");
  auto attack = Play(InLevel("key LeftControl tap\nframes 2\ninspect Knight PlayerController\nkey F tap\nframes 2\n"),
                     {"--content", content.string()});
  ASSERT_EQ(attack.exitCode, 0) << attack.err;
  const auto players = AllInspected(attack.out, "Knight PlayerController");
  // InLevel's own two inspections of the whole knight include its PlayerController, and the script
  // adds one between the key taps. Index 1 is therefore the state after LeftControl and index 2
  // the state after F.
  ASSERT_EQ(players.size(), 3u);
  EXPECT_EQ(players[1]["attacking"], false) << "LeftControl attacks no more";
  EXPECT_EQ(players[2]["attacking"], true);
}

TEST_F(ArenaInput, ScriptsNameTheButtonsAndAxesOfTheContentsBindings) {
  const fs::path content = ContentWith(R"("name": "Sprint")", R"("name": "Dash")");
  auto renamed = Play("button Dash tap\nquit\n", {"--content", content.string()});
  EXPECT_EQ(renamed.exitCode, 0) << renamed.err;
  // The unknown button stands on the script's second line, which is what the `:2:` in the expected
  // message refers to. A script fault exits with 2, unlike the 1 that a content fault gives in the
  // tests below.
  auto gone = Play("frames 1\nbutton Sprint tap\n", {"--content", content.string()});
  EXPECT_EQ(gone.exitCode, 2);
  EXPECT_THAT(gone.err, HasSubstr(":2: no button named 'Sprint'"));
}

TEST_F(ArenaInput, InspectingAnOnScreenControlSaysWhetherThePlayerSeesIt) {
  // Under the mission brief the game has switched its controls off; past it they are on screen, and a
  // script's keys, which come from no device, leave them there.
  auto run = Play(
      "until-scene MainMenu 10\nframes 1\nclick \"Play Button\"\nframes 1\nclick \"Level 1 Button\"\n"
      "until-scene Arena 5\nframes 2\ninspect Joystick OnScreenStick\ninspect \"Attack Button\" OnScreenButton\n"
      "wait 6\nclick \"Mission Start Button\"\nframes 1\nkey W tap\nframes 1\ninspect Joystick OnScreenStick\n"
      "inspect Touchpad OnScreenTouchpad\ninspect \"Attack Button\" OnScreenButton\nquit\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Index 0 is taken under the mission brief, index 1 after the brief is dismissed and W is
  // tapped. The touchpad is inspected only in the second state, so it has a single report.
  const auto sticks = AllInspected(run.out, "Joystick OnScreenStick");
  const auto attacks = AllInspected(run.out, "Attack Button OnScreenButton");
  ASSERT_EQ(sticks.size(), 2u);
  ASSERT_EQ(attacks.size(), 2u);
  EXPECT_EQ(sticks[0]["onScreen"], false);
  EXPECT_EQ(attacks[0]["onScreen"], false);
  // `enabled` belongs to the component and stays true while its object is inactive; `onScreen` is
  // the field that follows what the player sees.
  EXPECT_EQ(sticks[0]["enabled"], true) << "switched off with its object, not disabled";
  EXPECT_EQ(sticks[1]["onScreen"], true);
  EXPECT_EQ(attacks[1]["onScreen"], true);
  EXPECT_EQ(Inspected(run.out, "Touchpad OnScreenTouchpad")["onScreen"], true);
  EXPECT_EQ(sticks[1]["value"], nlohmann::json::parse("[0.0, 0.0]")) << "the existing fields stay";
}

TEST_F(ArenaInput, AMalformedBindingsFileIsNamedByFileAndPathAndTheGameDoesNotStart) {
  struct Break {
    const char* find;
    const char* replace;
    const char* path;
    const char* message;
  };
  // Each row breaks the file in one way: an unknown key, an unknown field, a duplicate name, an
  // unknown pad button, a stick axis given as a trigger, and a wrong type. List indices in the
  // paths count from 0, so /buttons/0/keys/0 is the first key of the first button. For the
  // duplicate, the path points at the renamed entry.
  const std::vector<Break> breaks = {
      {R"(["LeftControl"])", R"(["LeftCtrl"])", "/buttons/0/keys/0", "no key named 'LeftCtrl'"},
      {R"("negativeKeys": ["A", "Left"])", R"("negativeKeys": ["A"], "negativeKey": "Left")", "/axes/0/negativeKey",
       "AxisBinding has no field 'negativeKey'"},
      {R"("name": "Jump")", R"("name": "Sprint")", "/buttons/2/name", "'Sprint' is bound twice in buttons"},
      {R"("padButtons": ["Start"])", R"("padButtons": ["Select"])", "/pause/padButtons/0",
       "PadButton has no value 'Select'"},
      {R"("padTriggers": ["RightTrigger"])", R"("padTriggers": ["RightX"])", "/buttons/1/padTriggers/0",
       "expected LeftTrigger or RightTrigger"},
      {R"("type": "InputBindings")", R"("type": "LevelData")", "/type", "must be InputBindings"},
  };
  // The same fault must be reported in the same words by `content check` and by starting the game,
  // and both must exit with 1. The game may not get as far as printing a scene line.
  for (const Break& b : breaks) {
    SCOPED_TRACE(b.message);
    const fs::path content = ContentWith(b.find, b.replace);
    auto check = arena_test::RunCommand({ARENA_EXE, "content", "check", content.string()}, dir);
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_THAT(check.err, HasSubstr(std::string("data/input.json: ") + b.path + ": " + b.message));
    auto run = Play("frames 1\n", {"--content", content.string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.err, HasSubstr(std::string("data/input.json: ") + b.path + ": " + b.message));
    EXPECT_THAT(run.out, testing::Not(HasSubstr("[arena] scene")));
  }

  // Empty strings give an unedited copy, whose bindings file is then deleted. With no JSON to
  // point into, the reported path is the root, "/".
  const fs::path missing = ContentWith("", "");
  fs::remove(missing / "data" / "input.json");
  auto check = arena_test::RunCommand({ARENA_EXE, "content", "check", missing.string()}, dir);
  EXPECT_EQ(check.exitCode, 1);
  EXPECT_THAT(check.err, HasSubstr("data/input.json: /: cannot open the file"));
}

}  // namespace
