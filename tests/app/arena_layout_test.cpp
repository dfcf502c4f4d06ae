// `layout-check` over the game's own screens, as a designer runs it: the main menu's panels and level 1's
// HUD and brief on a 16:9 and a 20:9 phone. The content's layout faults are printed, not judged here;
// what is checked is that the command runs on every screen, that every line it prints is one of its
// forms, and that a fault made on purpose is found.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/scripted_arena.h"

namespace {

using testing::Contains;

struct Screen {
  const char* size;   // "W H"
  int plantedPixels;  // a 40 × 40 unit button on this screen, pixels
};

// Each screen size runs on a fresh data folder, so the menu opens on the policy dialog every time.
class ArenaLayout : public arena_test::ScriptedArena, public testing::WithParamInterface<Screen> {
 protected:
  /// The "[layout]" lines of `out`, in order.
  static std::vector<std::string> LayoutLines(const std::string& out) {
    std::istringstream in(out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
      if (line.rfind("[layout]", 0) == 0) lines.push_back(line);
    return lines;
  }

  /// Every line is one problem, naming a kind of widget and the object by its quoted name.
  static void ExpectWellFormed(const std::vector<std::string>& lines) {
    static const std::regex form(R"(\[layout\] (text|button|stick|touchpad|touch button) "[^"]+" )"
                                 R"((overlaps text "[^"]+"|overflows its box|is partly off-screen|is off-screen|)"
                                 R"(is [0-9]+x[0-9]+ px, under the touchable [0-9]+ px))");
    for (const std::string& line : lines) EXPECT_TRUE(std::regex_match(line, form)) << line;
  }

  static void Print(const std::string& what, const std::vector<std::string>& lines) {
    std::cout << what << ": " << lines.size() << " [layout] lines\n";
    for (const std::string& line : lines) std::cout << "  " << line << "\n";
  }
};

TEST_P(ArenaLayout, TheMenuPanelsAreChecked) {
  const Screen& screen = GetParam();
  // Each screen of the menu, then the quit button shrunk on purpose.
  auto result = Play(std::string("screen ") + screen.size + R"(
until-scene MainMenu
frames 1
layout-check
click "Policy Accept Button"
frames 1
layout-check
click "Play Button"
frames 1
layout-check
click "Level Select Back Button"
frames 1
click "Characters Button"
frames 1
layout-check
click "Character Select Back Button"
frames 1
click "Shop Button"
frames 1
layout-check
click "Character List Back Button"
frames 1
set "Quit Button" RectTransform sizeDelta [40, 40]
layout-check
quit
)");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_THAT(result.out, testing::Not(testing::HasSubstr("[script]")));
  const std::vector<std::string> lines = LayoutLines(result.out);
  Print(std::string("main menu at ") + screen.size, lines);
  ExpectWellFormed(lines);
  EXPECT_THAT(lines, Contains("[layout] button \"Quit Button\" is " + std::to_string(screen.plantedPixels) + "x" +
                              std::to_string(screen.plantedPixels) + " px, under the touchable 98 px"));
}

TEST_P(ArenaLayout, LevelOnesHudAndBriefAreChecked) {
  const Screen& screen = GetParam();
  // The HUD during the fly-in, the brief over it, the HUD with the on-screen controls, then the sprint
  // button shrunk on purpose: the on-screen controls count.
  auto result = Play(std::string("screen ") + screen.size + R"(
until-scene MainMenu
frames 1
click "Play Button"
frames 1
click "Level 1 Button"
until-scene Arena 5
frames 1
layout-check
wait 6
layout-check
click "Mission Start Button"
frames 1
layout-check
set "Sprint Button" RectTransform sizeDelta [40, 40]
layout-check
quit
)");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_THAT(result.out, testing::Not(testing::HasSubstr("[script]")));
  const std::vector<std::string> lines = LayoutLines(result.out);
  Print(std::string("level 1 at ") + screen.size, lines);
  ExpectWellFormed(lines);
  EXPECT_THAT(lines, Contains("[layout] touch button \"Sprint Button\" is " + std::to_string(screen.plantedPixels) +
                              "x" + std::to_string(screen.plantedPixels) + " px, under the touchable 98 px"));
}

// The game's canvases are laid out for 1920 × 1080 and scale halfway between width and height.
INSTANTIATE_TEST_SUITE_P(SixteenByNineAndTwentyByNine, ArenaLayout,
                         testing::Values(Screen{"1920 1080", 40}, Screen{"2400 1080", 45}));

}  // namespace
