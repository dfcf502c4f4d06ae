// The layout check: overlapping and overflowing texts, touch targets off the screen or too small to
// touch, and nothing for what the player does not see.

#include "engine/ui/layout_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui_world.h"

namespace {

using engine::SceneObject;
using engine::ui::Button;
using engine::ui::Canvas;
using engine::ui::CheckLayout;
using engine::ui::HorizontalWrapMode;
using engine::ui::LayoutProblem;
using engine::ui::RenderMode;
using engine::ui::Text;
using engine::ui::TouchableMinimumPixels;
using engine::ui::TouchTarget;

constexpr glm::vec2 kLandscape{1920.0f, 1080.0f};

// The helpers are public, and Box and Stretched are re-exported, because the case builders below
// call them through a LayoutCheck reference from outside the class. Each test builds a layout and
// compares the described problems with the lines it expects.
class LayoutCheck : public ui_test::UiWorld {
 public:
  using UiWorld::Box;
  using UiWorld::Stretched;

  /// A landscape canvas scaled as the game's are (halfway between width and height).
  Canvas& Landscape(std::string name = "Canvas") {
    // At 1920 × 1080 the scale is 1, so units equal pixels. At 1024 × 768 the ratios are 0.533 and
    // 0.711, whose geometric mean gives a scale of about 0.616.
    Canvas& canvas = MakeCanvas(kLandscape, std::move(name));
    canvas.matchWidthOrHeight = 0.5f;
    return canvas;
  }
  // Returns the text so that a case can go on to change its colour, wrapping or enabled state.
  Text& Label(std::string name, SceneObject& parent, glm::vec2 corner, glm::vec2 size, std::string words,
              float fontSize = 64.0f) {
    Text& text = Box(std::move(name), parent, corner, size).Object().AddComponent<Text>();
    text.text = std::move(words);
    text.fontSize = fontSize;
    return text;
  }
  // The button gets no picture, so its size and place are judged by its rectangle.
  Button& MakeButton(std::string name, SceneObject& parent, glm::vec2 corner, glm::vec2 size) {
    return Box(std::move(name), parent, corner, size).Object().AddComponent<Button>();
  }
  // Keeps the order in which the check reports, which the callers compare as well unless they
  // sort.
  std::vector<std::string> Lines(std::span<const TouchTarget> controls = {}) const {
    std::vector<std::string> lines;
    for (const LayoutProblem& problem : CheckLayout(runtime, controls)) lines.push_back(problem.Describe());
    return lines;
  }
};

struct Case {
  const char* what;
  glm::vec2 screen;
  // Builds widgets under the case's canvas; adds on-screen controls to the list.
  std::function<void(LayoutCheck&, SceneObject& canvas, std::vector<TouchTarget>& controls)> build;
  // The complete list in order; an empty one means that nothing may be reported.
  std::vector<std::string> expected;
};

TEST_F(LayoutCheck, ReportsEachFaultOnceAndNothingForACleanOrHiddenLayout) {
  const Case cases[] = {
      {"two overlapping texts",
       kLandscape,
       [](LayoutCheck& t, SceneObject& c, auto&) {
         t.Label("Name", c, {100, 500}, {400, 80}, "KNIGHT");
         // This box spans y 460 to 540 and the one above 500 to 580, so they share 40 units. The
         // text drawn later is named first.
         t.Label("Price", c, {100, 460}, {400, 80}, "750");
       },
       {"text \"Price\" overlaps text \"Name\""}},
      {"a text too long for its box",
       kLandscape,
       [](LayoutCheck& t, SceneObject& c, auto&) {
         // Wrapped to 300 units the title takes at least two lines of 64 each, 128 in all, in a
         // box only 80 high.
         t.Label("Title", c, {100, 800}, {300, 80}, "CHARACTER SELECT");
       },
       {"text \"Title\" overflows its box"}},
      {"a small button",
       kLandscape,
       [](LayoutCheck& t, SceneObject& c, auto&) {
         // The limit is 9% of the short side: 1080 × 0.09 = 97.2, rounded up to 98.
         t.MakeButton("Close", c, {1700, 900}, {40, 40});
       },
       {"button \"Close\" is 40x40 px, under the touchable 98 px"}},
      {"a button half off-screen",
       kLandscape,
       [](LayoutCheck& t, SceneObject& c, auto&) {
         // Spans x -100 to 100. It is large enough to touch, so only its place is reported.
         t.MakeButton("Back", c, {-100, 900}, {200, 120});
       },
       {"button \"Back\" is partly off-screen"}},
      {"a clean layout: texts edge to edge, a caption on its button, a message that wraps to fit",
       kLandscape,
       [](LayoutCheck& t, SceneObject& c, auto&) {
         t.Label("Name", c, {100, 500}, {400, 80}, "KNIGHT");
         // Its top edge at 500 is exactly the bottom edge of "Name"; boxes that only touch do not
         // overlap.
         t.Label("Price", c, {100, 420}, {400, 80}, "750");
         SceneObject& play = t.MakeButton("Play", c, {760, 300}, {400, 140}).Object();
         // The caption lies on its button by design, and texts are compared with other texts only.
         t.Stretched("Play Caption", play).Object().AddComponent<Text>().text = "PLAY";
         t.Label("Message", c, {600, 600}, {600, 200}, "We use your data to improve the game.", 40);
         // Ends exactly at 1920 and 1080, so reaching the screen's edge does not count as leaving
         // it.
         t.MakeButton("Edge", c, {1820, 980}, {100, 100});
       },
       {}},
      {"hidden objects, components, canvases and texts",
       kLandscape,
       [](LayoutCheck& t, SceneObject& c, auto& controls) {
         // The one text here that is really visible. Several hidden ones share its box, so any of
         // them wrongly taken as shown would be reported as an overlap.
         t.Label("Under", c, {100, 820}, {400, 80}, "UNDER");
         // Each of these would be drawn over it if it were shown.
         t.Label("Inactive", c, {100, 820}, {400, 80}, "A").Object().SetActive(false);
         t.Label("Disabled", c, {100, 820}, {400, 80}, "B").SetEnabled(false);
         // The fourth colour component is the opacity; at zero the text is not seen and is left
         // out.
         t.Label("Transparent", c, {100, 820}, {400, 80}, "C").color.w = 0.0f;
         t.Label("Empty", c, {100, 820}, {400, 80}, "");
         SceneObject& panel = t.Box("Closed Panel", c, {0, 0}, {1920, 1080}).Object();
         // Has a fault of its own, too little height, and so does the button below, which is tiny
         // and off the screen. Neither may be reported once the panel is closed.
         t.Label("In Closed Panel", panel, {100, 500}, {100, 10}, "TOO LONG");
         t.MakeButton("Off Panel Button", panel, {-500, 0}, {10, 10});
         panel.SetActive(false);
         // Too small to touch, but a button that would refuse the click is not held to the size
         // limit.
         t.MakeButton("Locked", c, {1700, 900}, {40, 40}).interactable = false;
         t.MakeButton("Switched Off", c, {1750, 900}, {40, 40}).SetEnabled(false);
         // Added after the panel was closed and then listed as a control: being listed does not
         // make a hidden object count.
         SceneObject& sprint = t.Box("Hidden Sprint", panel, {0, 0}, {10, 10}).Object();
         controls.push_back({&sprint, "touch button"});
         Canvas& nested = t.Box("Nested Canvas", c, {0, 0}, {1920, 1080}).Object().AddComponent<Canvas>();
         // Only the canvas component is disabled and its object stays active, so the check has to
         // look at both.
         nested.SetEnabled(false);
         t.Label("In Nested Canvas", nested.Object(), {100, 820}, {400, 80}, "D");
         Canvas& world = t.Landscape("Health Bar Canvas");
         // Two labels in the same place on a world-space canvas are ignored, since that canvas is
         // not laid out on the screen.
         world.renderMode = RenderMode::WorldSpace;
         t.Label("Bar Label", world.Object(), {100, 100}, {400, 80}, "E");
         t.Label("Bar Label Too", world.Object(), {100, 100}, {400, 80}, "F");
       },
       {}},
      {"a long title wraps into a box high enough",
       kLandscape,
       [](LayoutCheck& t, SceneObject& c, auto&) {
         // The box holds three lines of 64, 192 units in all, so the two words can stand on a line
         // each.
         t.Label("Title", c, {100, 100}, {400, 200}, "LEVEL COMPLETE");
       },
       {}},
      {"the same title set not to wrap runs past its sides",
       kLandscape,
       [](LayoutCheck& t, SceneObject& c, auto&) {
         // The box is the same as in the case before, so the fault comes from not wrapping. This
         // setting and the word wrap flag below are two separate ways to get there.
         t.Label("Title", c, {100, 100}, {400, 200}, "LEVEL COMPLETE").horizontalOverflow =
             HorizontalWrapMode::Overflow;
         t.Label("Other Title", c, {100, 400}, {400, 200}, "LEVEL COMPLETE").wordWrap = false;
       },
       {"text \"Title\" overflows its box", "text \"Other Title\" overflows its box"}},
      {"a word wider than its box is broken by wrapping",
       kLandscape,
       [](LayoutCheck& t, SceneObject& c, auto&) {
         // The box is 400 high, so height is not the trouble: a word that has to be split to fit
         // counts as overflowing.
         t.Label("Name", c, {100, 100}, {200, 400}, "BERSERKER");
       },
       {"text \"Name\" overflows its box"}},
      {"a count run past its side over the next label",
       kLandscape,
       [](LayoutCheck& t, SceneObject& c, auto&) {
         // The boxes are 20 units apart, with one ending at 200 and the next starting at 220. The
         // overlap is found because the check follows the words as drawn, past their box.
         t.Label("Coins", c, {100, 100}, {100, 80}, "1000000").horizontalOverflow = HorizontalWrapMode::Overflow;
         t.Label("Gems", c, {220, 100}, {200, 80}, "5");
       },
       {"text \"Coins\" overflows its box", "text \"Gems\" overlaps text \"Coins\""}},
      {"a button large enough at 16:9 is too small at 4:3",
       {1024, 768},
       [](LayoutCheck& t, SceneObject& c, auto&) {
         // The scale of about 0.616 turns 100 units into 62 pixels, while the limit is 768 × 0.09
         // = 69.12, rounded up to 70.
         t.MakeButton("Pause", c, {100, 100}, {100, 100});
       },
       {"button \"Pause\" is 62x62 px, under the touchable 70 px"}},
      {"on-screen controls too small or off the screen",
       kLandscape,
       [](LayoutCheck& t, SceneObject& c, auto& controls) {
         // The second string is the kind of control and is printed before the object's name in the
         // report.
         controls.push_back({&t.Box("Sprint", c, {1500, 100}, {60, 60}).Object(), "touch button"});
         // Starts at x 2000, beyond the right edge at 1920, so it is reported as off-screen and
         // not as partly off-screen.
         controls.push_back({&t.Box("Joystick", c, {2000, 100}, {300, 300}).Object(), "stick"});
       },
       {"touch button \"Sprint\" is 60x60 px, under the touchable 98 px", "stick \"Joystick\" is off-screen"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    runtime.SetScreenSize(c.screen);
    // Every case gets a canvas of its own, and the old ones stay in the scene. The loop at the end
    // hides all root objects and not just this canvas, because a case may add further canvases.
    Canvas& canvas = Landscape();
    std::vector<TouchTarget> controls;
    c.build(*this, canvas.Object(), controls);
    EXPECT_EQ(Lines(controls), c.expected);
    // The next case starts on an empty screen.
    for (const auto& object : runtime.ActiveScene().Objects())
      if (!object->Parent()) object->SetActive(false);
  }
}

TEST_F(LayoutCheck, TheCanvasDrawnLaterIsNamedFirst) {
  runtime.SetScreenSize(kLandscape);
  Canvas& dialog = Landscape("Dialog Canvas");
  // The dialog is created first, so scene order alone would put the menu on top. The sorting order
  // reverses that, and the names in the report follow what is drawn.
  dialog.sortingOrder = 1;
  Canvas& menu = Landscape("Menu Canvas");
  Label("Dialog Title", dialog.Object(), {100, 100}, {400, 80}, "SURE?");
  Label("Menu Title", menu.Object(), {100, 100}, {400, 80}, "ARENA");
  EXPECT_EQ(Lines(), std::vector<std::string>{"text \"Dialog Title\" overlaps text \"Menu Title\""});
}

TEST_F(LayoutCheck, AnOpaqueBackdropOverTheWholeScreenHidesTheTextsDrawnBeforeIt) {
  // Only a plain colour, fully opaque and covering the entire screen, hides what was drawn before
  // it. Each failing row breaks one of these conditions: 0.96 opacity, a sprite, or a height of
  // 1000 out of 1080.
  const struct {
    const char* what;
    glm::vec2 corner;
    glm::vec2 size;
    glm::vec4 color;
    const char* sprite;
    std::vector<std::string> expected;
  } cases[] = {
      {"opaque over the whole screen", {0, 0}, {1920, 1080}, {0, 0, 0, 1}, "", {}},
      {"larger than the screen", {-10, -10}, {1940, 1100}, {0.1f, 0.1f, 0.2f, 1}, "", {}},
      {"translucent",
       {0, 0},
       {1920, 1080},
       {0, 0, 0, 0.96f},
       "",
       {"text \"Dialog Title\" overlaps text \"Menu Title\""}},
      {"a picture, which may be clear in places",
       {0, 0},
       {1920, 1080},
       {1, 1, 1, 1},
       "ui/menu_background.png",
       {"text \"Dialog Title\" overlaps text \"Menu Title\""}},
      {"short of the top edge",
       {0, 0},
       {1920, 1000},
       {0, 0, 0, 1},
       "",
       {"text \"Dialog Title\" overlaps text \"Menu Title\""}},
  };
  runtime.SetScreenSize(kLandscape);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas& canvas = Landscape();
    Label("Menu Title", canvas.Object(), {100, 100}, {400, 80}, "ARENA");
    // The dialog's texts are children of the backdrop and so are drawn after it. They stay visible
    // while the menu title, drawn before it, may be hidden.
    SceneObject& backdrop = Box("Backdrop", canvas.Object(), c.corner, c.size).Object();
    auto& image = backdrop.AddComponent<engine::ui::Image>();
    image.color = c.color;
    image.sprite = c.sprite;
    Label("Dialog Title", backdrop, {100, 100}, {400, 80}, "SURE?");
    // Texts drawn after the backdrop are still compared with each other.
    Label("Dialog Message", backdrop, {700, 500}, {400, 80}, "OK");
    // Spans y 480 to 560 against 500 to 580 for the message, so this overlap is expected in every
    // row, whatever the backdrop hides.
    Label("Dialog Caption", backdrop, {700, 480}, {400, 80}, "GO");
    std::vector<std::string> expected = c.expected;
    expected.push_back("text \"Dialog Caption\" overlaps text \"Dialog Message\"");
    // Both lists are sorted because the order of the reports is not the point here.
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> lines = Lines();
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, expected);
    // Without this the labels of one row would be compared with those of the next.
    canvas.Object().SetActive(false);
  }
  // A backdrop on a canvas drawn later hides the earlier canvas's texts too.
  Canvas& menu = Landscape("Menu Canvas");
  Label("Menu Title", menu.Object(), {100, 100}, {400, 80}, "ARENA");
  Canvas& dialog = Landscape("Dialog Canvas");
  dialog.sortingOrder = 1;
  // No sprite is given, so this is a plain opaque black that meets the same conditions as in the
  // table above.
  Box("Backdrop", dialog.Object(), {0, 0}, {1920, 1080}).Object().AddComponent<engine::ui::Image>().color = {0, 0, 0,
                                                                                                             1};
  Label("Dialog Title", dialog.Object(), {100, 100}, {400, 80}, "SURE?");
  EXPECT_EQ(Lines(), std::vector<std::string>{});
}

TEST_F(LayoutCheck, AnOverlayScreenIsCheckedInsteadOfTheWidgetsItCovers) {
  runtime.SetScreenSize(kLandscape);
  Canvas& canvas = Landscape();
  Label("Name", canvas.Object(), {100, 500}, {400, 80}, "KNIGHT");
  Label("Price", canvas.Object(), {100, 460}, {400, 80}, "750");
  MakeButton("Tiny Button", canvas.Object(), {900, 500}, {10, 10});
  // The overlapping price and the tiny button. Both must be gone from the list once the overlay is
  // passed in.
  ASSERT_EQ(Lines().size(), 2u) << "the widgets' own faults, while nothing covers them";

  engine::ui::OverlayScreen overlay;
  // The limit for this screen is 540 × 0.09 = 48.6, rounded up to 49. The runtime's own screen
  // would give 98.
  overlay.screenPixels = {960.0f, 540.0f};  // the overlay's screen, not the canvas's
  const auto text = [](std::string words, float size, engine::ui::Rect box) {
    engine::ui::ScreenText shown;
    shown.what = "ad text";
    // Must copy the words before the next line moves them into the text.
    shown.name = words;
    shown.text = std::move(words);
    shown.fontSize = size;
    shown.box = box;
    return shown;
  };
  // The first two boxes share y 300 to 330, and the third is far too narrow for its words. The
  // fourth has no fault and serves the placement check at the end.
  overlay.texts = {text("Caption", 50, {100, 300, 700, 60}), text("Below", 50, {100, 270, 700, 60}),
                   text("A caption far too long for its box", 50, {100, 100, 200, 60}),
                   text("Fits", 40, {600, 100, 300, 40})};
  // "Close" ends at x 1000 on a screen 960 wide, "Small" is 40 high, and "Fine" is exactly 49
  // high, which is enough.
  overlay.targets = {{"ad button", "Close", {900, 480, 100, 60}},
                     {"ad button", "Small", {400, 20, 100, 40}},
                     {"ad button", "Fine", {100, 20, 100, 49}}};
  std::vector<std::string> lines;
  for (const LayoutProblem& problem : CheckLayout(runtime, {}, &overlay)) lines.push_back(problem.Describe());
  // Faults in texts come before those in targets, and nothing from the covered canvas is left.
  EXPECT_EQ(lines, (std::vector<std::string>{"ad text \"Below\" overlaps ad text \"Caption\"",
                                             "ad text \"A caption far too long for its box\" overflows its box",
                                             "ad button \"Close\" is partly off-screen",
                                             "ad button \"Small\" is 100x40 px, under the touchable 49 px"}));

  // A drawer paints each line where the check placed it: here centred in its box.
  const std::vector<engine::ui::PlacedLine> placed = engine::ui::PlaceLines(overlay.texts[3]);
  // Stops before the indexing below if the text was not placed as a single line.
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0].line.text, "Fits");
  EXPECT_FLOAT_EQ(placed[0].box.x, 600 + (300 - placed[0].line.width) * 0.5f);
  EXPECT_FLOAT_EQ(placed[0].box.y, 100);
  EXPECT_FLOAT_EQ(placed[0].box.height, 40);
}

TEST(TouchableMinimum, IsNinePercentOfTheShortSideRoundedUp) {
  // The two screens 1080 high share a limit although their widths differ. In the last row the
  // width is the short side, and its 9% is exactly 90, which rounding up must not turn into 91.
  const struct {
    glm::vec2 screen;
    int pixels;
  } cases[] = {{{960, 540}, 49},  {{1920, 1080}, 98},  {{2400, 1080}, 98},
               {{1024, 768}, 70}, {{3440, 1440}, 130}, {{1000, 2000}, 90}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
    EXPECT_EQ(TouchableMinimumPixels(c.screen), c.pixels);
  }
}

}  // namespace
