/*
 * Checks how the widget tree is flattened into a list of quads and text lines in screen pixels,
 * listed back to front. Each test lays out widgets in canvas units with y up, builds the list for
 * a WidgetView and compares corners, colours or text origins in pixels with y down. The screen
 * size is given twice, to the runtime for layout and to the view for drawing, and the two must
 * agree. Most cases use a scale of two, so that a forgotten conversion shows up in the numbers.
 */
#include "engine/render/widget_draw_list.h"

#include <gtest/gtest.h>

#include "engine/input/on_screen_control.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_world.h"

namespace {

using engine::render::BuildWidgetDrawList;
using engine::render::WidgetDraw;
using engine::render::WidgetView;

class WidgetDrawList : public ui_test::UiWorld {
 protected:
  /// A 1000 x 500 canvas shown on a 2000 x 1000 screen: two pixels per canvas unit.
  engine::ui::Canvas& DoubledCanvas(std::string name = "Canvas") {
    engine::ui::Canvas& canvas = MakeCanvas({1000.0f, 500.0f}, std::move(name));
    runtime.SetScreenSize({2000.0f, 1000.0f});
    return canvas;
  }
  // Leaves the view's projection unset, so it suits only canvases that lie on the screen. The
  // pressed object is passed in by the caller, as the widgets themselves are not asked for it.
  std::vector<WidgetDraw> Draw(const engine::SceneObject* pressed = nullptr) {
    WidgetView view;
    view.screenPixels = {2000.0f, 1000.0f};
    view.pressed = pressed;
    return BuildWidgetDrawList(runtime, view);
  }
};

TEST_F(WidgetDrawList, APictureIsScaledToTheScreenWithYDown) {
  engine::ui::Canvas& canvas = DoubledCanvas();
  engine::ui::RectTransform& box = Box("Box", canvas.Object(), {100.0f, 50.0f}, {200.0f, 100.0f});
  box.Object().AddComponent<engine::ui::Image>().color = {1.0f, 0.0f, 0.0f, 1.0f};
  const auto items = Draw();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].kind, WidgetDraw::Kind::Quad);
  // Lower-left corner at canvas (100, 50): pixels (200, 1000 - 100); upper-right at (300, 150).
  EXPECT_EQ(items[0].corners[0], glm::vec2(200.0f, 900.0f));
  // Corners run from the lower left by way of the lower right to the upper right and upper left.
  // Canvas (300, 150) becomes x 600 and y 1000 - 300 = 700.
  EXPECT_EQ(items[0].corners[2], glm::vec2(600.0f, 700.0f));
  EXPECT_EQ(items[0].color, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
}

TEST_F(WidgetDrawList, AResizedScreenKeepsWidgetsOnTheirAnchors) {
  engine::ui::Canvas& canvas = MakeCanvas({1000.0f, 500.0f});
  // A pause button in the top-right corner, 10 units in from both edges; a bar stretched along the bottom.
  engine::ui::RectTransform& pause = Box("Pause", canvas.Object(), {-10.0f, -10.0f}, {100.0f, 50.0f});
  // Box places things from the lower left; moving anchors and pivot to the upper right turns the
  // position (-10, -10) into an inset from that corner.
  pause.anchorMin = pause.anchorMax = pause.pivot = {1.0f, 1.0f};
  pause.Object().AddComponent<engine::ui::Image>();
  engine::ui::RectTransform& bar = Box("Bar", canvas.Object(), {0.0f, 0.0f}, {0.0f, 20.0f});
  bar.anchorMin = {0.0f, 0.0f};
  // The anchors span the parent's whole width, so the size of 0 along x adds nothing to it, while
  // 20 remains the height.
  bar.anchorMax = {1.0f, 0.0f};
  bar.Object().AddComponent<engine::ui::Image>();
  // One shape equal to the canvas's 2:1, one narrower and one wider, so the scale cannot be right
  // by matching a single axis by luck.
  for (glm::vec2 screen : {glm::vec2(2000.0f, 1000.0f), glm::vec2(1280.0f, 1024.0f), glm::vec2(3440.0f, 1440.0f)}) {
    runtime.SetScreenSize(screen);
    WidgetView view;
    view.screenPixels = screen;
    const auto items = BuildWidgetDrawList(runtime, view);
    ASSERT_EQ(items.size(), 2u);
    // Picked by name, so the test does not depend on which sibling is listed first.
    const WidgetDraw& button = items[0].source->name == "Pause" ? items[0] : items[1];
    const WidgetDraw& strip = items[0].source->name == "Pause" ? items[1] : items[0];
    // Pixels per canvas unit at this size, from the button's width.
    const float scale = (button.corners[2].x - button.corners[3].x) / 100.0f;
    // With a scale of zero the inset checks below would hold for a button collapsed into the
    // corner.
    EXPECT_GT(scale, 0.0f);
    EXPECT_NEAR(button.corners[2].x, screen.x - 10.0f * scale, 0.01f) << screen.x << "x" << screen.y;
    EXPECT_NEAR(button.corners[2].y, 10.0f * scale, 0.01f) << "y down from the top edge";
    EXPECT_NEAR(strip.corners[0].x, 0.0f, 0.01f);
    EXPECT_NEAR(strip.corners[1].x, screen.x, 0.01f) << "the bar spans the whole width";
    EXPECT_NEAR(strip.corners[0].y, screen.y, 0.01f);
  }
}

TEST_F(WidgetDrawList, ParentsDrawBeforeChildrenAndHigherCanvasesOnTop) {
  engine::ui::Canvas& top = DoubledCanvas("Top");
  // Top is created first, so creation order alone would put it underneath; the sorting order has
  // to lift it above Bottom.
  top.sortingOrder = 5;
  engine::ui::Canvas& bottom = MakeCanvas({1000.0f, 500.0f}, "Bottom");
  engine::ui::RectTransform& panel = Box("Panel", top.Object(), {0.0f, 0.0f}, {500.0f, 500.0f});
  panel.Object().AddComponent<engine::ui::Image>();
  Box("Child", panel.Object(), {10.0f, 10.0f}, {50.0f, 50.0f}).Object().AddComponent<engine::ui::Image>();
  Box("Under", bottom.Object(), {0.0f, 0.0f}, {50.0f, 50.0f}).Object().AddComponent<engine::ui::Image>();
  Box("Hidden", panel.Object(), {0.0f, 0.0f}, {50.0f, 50.0f}).Object().AddComponent<engine::ui::Image>();
  // Four images exist, but the inactive one must leave no item, hence the three below.
  runtime.Find("Hidden")->SetActive(false);
  const auto items = Draw();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].source->name, "Under");
  EXPECT_EQ(items[1].source->name, "Panel");
  EXPECT_EQ(items[2].source->name, "Child");
}

TEST_F(WidgetDrawList, ButtonsShowPressedAndDisabledLooks) {
  engine::ui::Canvas& canvas = DoubledCanvas();
  engine::ui::RectTransform& ok = Box("Ok", canvas.Object(), {0.0f, 0.0f}, {100.0f, 100.0f});
  ok.Object().AddComponent<engine::ui::Image>();
  ok.Object().AddComponent<engine::ui::Button>();
  engine::ui::RectTransform& off = Box("Off", canvas.Object(), {200.0f, 0.0f}, {100.0f, 100.0f});
  off.Object().AddComponent<engine::ui::Image>();
  off.Object().AddComponent<engine::ui::Button>().interactable = false;
  auto items = Draw();
  ASSERT_EQ(items.size(), 2u);
  // An image with its default colour draws white, so the tints checked next appear unmixed.
  EXPECT_EQ(items[0].color, glm::vec4(1.0f));
  EXPECT_EQ(items[1].color, engine::render::kDisabledTint);
  items = Draw(&ok.Object());
  EXPECT_EQ(items[0].color, engine::render::kPressedTint);
}

TEST_F(WidgetDrawList, ASliderFillsToItsValue) {
  engine::ui::Canvas& canvas = DoubledCanvas();
  engine::ui::RectTransform& bar = Box("Bar", canvas.Object(), {0.0f, 0.0f}, {400.0f, 20.0f});
  auto& slider = bar.Object().AddComponent<engine::ui::Slider>();
  // The maximum is set before the value, so that 25 is read against a range up to 100.
  slider.SetMaxValue(100.0f);
  slider.SetValue(25.0f);
  const auto items = Draw();
  // The bar has no Image of its own, so the single item is the fill.
  ASSERT_EQ(items.size(), 1u);
  // A quarter of 400 canvas units is 200 pixels.
  EXPECT_FLOAT_EQ(items[0].corners[1].x - items[0].corners[0].x, 200.0f);
  EXPECT_EQ(items[0].color, engine::render::kSliderFill);
}

TEST_F(WidgetDrawList, CentredTextLinesUseTheMeasuredWidths) {
  engine::ui::Canvas& canvas = DoubledCanvas();
  engine::ui::RectTransform& label = Box("Label", canvas.Object(), {0.0f, 0.0f}, {1000.0f, 500.0f});
  auto& text = label.Object().AddComponent<engine::ui::Text>();
  // The line break yields one draw item per line, each centred by its own width.
  text.text = "Level\nOne";
  text.fontSize = 50.0f;
  text.alignment = engine::ui::TextAnchor::MiddleCenter;
  const auto items = Draw();
  ASSERT_EQ(items.size(), 2u);
  const float width = engine::ui::Font::Default().Measure("Level", 50.0f);
  EXPECT_EQ(items[0].text, "Level");
  EXPECT_FLOAT_EQ(items[0].fontPixels, 100.0f);
  // The width is measured in canvas units at size 50; half of the space left over is the margin,
  // and the final factor of two turns it into pixels.
  EXPECT_NEAR(items[0].origin.x, (1000.0f - width) * 0.5f * 2.0f, 1e-3f);
  // The two lines (100 canvas units) sit in the middle of 500: the first starts 200 units from the top.
  EXPECT_NEAR(items[0].origin.y, 400.0f, 1e-3f);
  // One line further down: 50 canvas units, or 100 pixels.
  EXPECT_NEAR(items[1].origin.y, 500.0f, 1e-3f);
}

TEST_F(WidgetDrawList, AWorldSpaceCanvasIsProjectedThroughTheCamera) {
  engine::ui::Canvas& canvas = MakeCanvas({100.0f, 20.0f}, "Health Bar");
  canvas.renderMode = engine::ui::RenderMode::WorldSpace;
  Box("Fill", canvas.Object(), {0.0f, 0.0f}, {100.0f, 20.0f}).Object().AddComponent<engine::ui::Image>();
  WidgetView view;
  view.screenPixels = {2000.0f, 1000.0f};
  EXPECT_TRUE(BuildWidgetDrawList(runtime, view).empty()) << "no camera, no world-space widgets";
  // Clip space equal to world space scaled down: the canvas's centre lands at the screen's centre.
  view.viewProjection = glm::mat4(0.01f);
  (*view.viewProjection)[3][3] = 1.0f;
  // The matrix scales x and y by 0.01 and keeps w at 1, so no perspective enters the numbers.
  const auto items = BuildWidgetDrawList(runtime, view);
  ASSERT_EQ(items.size(), 1u);
  const glm::vec2 centre = (items[0].corners[0] + items[0].corners[2]) * 0.5f;
  EXPECT_NEAR(centre.x, 1000.0f, 1e-3f);
  EXPECT_NEAR(centre.y, 500.0f, 1e-3f);
  // The canvas is centred on its origin, so 100 units reach from -50 to 50, which is -0.5 to 0.5
  // in clip space: half of the 2000 pixels.
  EXPECT_NEAR(items[0].corners[1].x - items[0].corners[0].x, 1000.0f, 1e-3f);
}

TEST_F(WidgetDrawList, AStickDrawsItsKnobWhereItIsHeld) {
  engine::ui::Canvas& canvas = DoubledCanvas();
  engine::ui::RectTransform& pad = Box("Joystick", canvas.Object(), {0.0f, 0.0f}, {200.0f, 200.0f});
  pad.Object().AddComponent<engine::ui::Image>().sprite = "ui/joystick.png";
  auto& stick = pad.Object().AddComponent<engine::input::OnScreenStick>();
  stick.movementRange = 50.0f;
  // Full deflection to the right, which moves the knob by the whole movementRange, counted in
  // canvas units.
  stick.SetValue({1.0f, 0.0f});
  const auto items = Draw();
  // The pad's own picture comes first and the knob second, so the knob lies on top; it reuses the
  // pad's sprite.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].sprite, "ui/joystick.png");
  // The knob's centre: the stick's centre (100, 100) moved 50 units right, in pixels (300, 800).
  const glm::vec2 centre = (items[1].corners[0] + items[1].corners[2]) * 0.5f;
  EXPECT_NEAR(centre.x, 300.0f, 1e-3f);
  EXPECT_NEAR(centre.y, 800.0f, 1e-3f);
}

}  // namespace
