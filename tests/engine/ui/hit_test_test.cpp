// Hit testing: the topmost widget under a point takes the click, and passes it up to its button.

#include "engine/ui/hit_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_click_receiver.h"
#include "engine/ui/text.h"
#include "ui_world.h"

namespace {

using engine::SceneObject;
using engine::ui::Button;
using engine::ui::Canvas;
using engine::ui::ClickAt;
using engine::ui::FindClickTarget;
using engine::ui::Image;
using engine::ui::PointerClickReceiver;
using engine::ui::RectTransform;
using engine::ui::RenderMode;
using engine::ui::Text;

// Tests build widgets on one portrait canvas and then ask what lies under a point. No screen size
// is set unless a test does so, which leaves the canvas at scale 1 and lets points be read as
// canvas units.
class HitTest : public ui_test::UiWorld {
 protected:
  HitTest() : canvas(MakeCanvas(ui_test::kPortrait)) {}

  /// A picture at `corner` of `size` under `parent`.
  Image& Picture(std::string name, SceneObject& parent, glm::vec2 corner, glm::vec2 size) {
    return Box(std::move(name), parent, corner, size).Object().AddComponent<Image>();
  }
  /// A button with a picture; its clicks are written to `clicked`.
  Button& MakeButton(std::string name, SceneObject& parent, glm::vec2 corner, glm::vec2 size) {
    // The name is copied here and not moved, because the listener below needs it too. The listener
    // holds its own copy, since it runs after this method has returned.
    SceneObject& object = Picture(name, parent, corner, size).Object();
    auto& button = object.AddComponent<Button>();
    button.onClick.AddListener([this, name] { clicked.push_back(name); });
    return button;
  }
  // The topmost widget under the point, whether or not it reacts to clicks.
  SceneObject* Hit(glm::vec2 point) const { return FindClickTarget(runtime, point).hit; }
  // The object that takes the click, looked for from the hit upwards through its parents; null if
  // none of them does.
  SceneObject* Handler(glm::vec2 point) const { return FindClickTarget(runtime, point).handler; }

  Canvas& canvas;
  std::vector<std::string> clicked;
};

TEST_F(HitTest, HelloClickingAButtonRunsIt) {
  Button& play = MakeButton("Play", canvas.Object(), {390, 900}, {300, 120});
  // The button covers x 390 to 690 and y 900 to 1020, so this is its centre.
  EXPECT_TRUE(ClickAt(runtime, {540, 960}));
  EXPECT_FALSE(ClickAt(runtime, {100, 100}));  // nothing there
  EXPECT_EQ(clicked, std::vector<std::string>{"Play"});
  EXPECT_EQ(Handler({540, 960}), &play.Object());
}

TEST_F(HitTest, LaterSiblingsAndChildrenAreOnTop) {
  SceneObject& back = Picture("back", canvas.Object(), {0, 0}, {1080, 1920}).Object();
  SceneObject& first = Picture("first", back, {100, 100}, {400, 400}).Object();
  SceneObject& second = Picture("second", back, {300, 300}, {400, 400}).Object();
  // Corners are relative to the parent, so this covers 100 to 150 on the canvas in both
  // directions.
  SceneObject& child = Picture("child of first", first, {0, 0}, {50, 50}).Object();
  struct Case {
    glm::vec2 point;
    SceneObject* top;
  };
  const Case cases[] = {
      {{10, 10}, &back},                            // only the background
      {{150, 200}, &first},                         // first alone
      {{350, 350}, &second},                        // the overlap: the later sibling
      {{650, 650}, &second}, {{120, 120}, &child},  // a child above its parent
  };
  // "second" covers 300 to 700 and "first" 100 to 500, so both contain (350, 350), while (650,
  // 650) lies in "second" and the background only.
  for (const Case& c : cases) EXPECT_EQ(Hit(c.point), c.top) << c.point.x << ", " << c.point.y;
}

TEST_F(HitTest, HigherSortingOrderCanvasIsOnTopWhateverTheSceneOrder) {
  Canvas& overlay = MakeCanvas(ui_test::kPortrait, "Overlay");
  Button& below = MakeButton("menu button", canvas.Object(), {0, 0}, {1080, 1920});
  Button& above = MakeButton("overlay button", overlay.Object(), {0, 0}, {1080, 1920});
  EXPECT_EQ(Handler({500, 500}), &above.Object());  // equal orders: the later canvas
  // The order now outweighs the overlay's later place in the scene.
  canvas.sortingOrder = 10;
  EXPECT_EQ(Handler({500, 500}), &below.Object());
  overlay.Object().SetActive(false);
  // The orders are equal again, which would favour the overlay; it loses only because it is
  // hidden.
  canvas.sortingOrder = 0;
  EXPECT_EQ(Handler({500, 500}), &below.Object());
}

TEST_F(HitTest, HiddenObjectsAndDisabledOrNonTargetGraphicsLetClicksThrough) {
  Button& under = MakeButton("under", canvas.Object(), {0, 0}, {1080, 1920});
  Image& cover = Picture("cover", canvas.Object(), {0, 0}, {1080, 1920});
  ASSERT_EQ(Hit({500, 500}), &cover.Object());
  // Sets the starting point: the picture has no button on itself or above it, so the click ends
  // there. Each step below then switches off one thing and restores it before the next, so every
  // result has a single cause.
  ASSERT_FALSE(ClickAt(runtime, {500, 500}));  // a plain picture blocks

  cover.raycastTarget = false;
  EXPECT_EQ(Hit({500, 500}), &under.Object());
  cover.raycastTarget = true;
  cover.SetEnabled(false);
  EXPECT_EQ(Hit({500, 500}), &under.Object());
  cover.SetEnabled(true);
  cover.Object().SetActive(false);
  EXPECT_EQ(Hit({500, 500}), &under.Object());
  EXPECT_TRUE(ClickAt(runtime, {500, 500}));
  EXPECT_EQ(clicked, std::vector<std::string>{"under"});
}

TEST_F(HitTest, ASkippedObjectAndWhatItHoldsLetClicksThroughToWhatLiesBeneath) {
  Button& under = MakeButton("under", canvas.Object(), {0, 0}, {1080, 1920});
  Button& stick = MakeButton("stick", canvas.Object(), {0, 0}, {400, 400});
  RectTransform& knob = Stretched("knob", stick.Object());
  knob.Object().AddComponent<Text>().text = "O";
  // Matches the stick object alone, yet the knob inside it must be passed over as well: skipping
  // an object skips everything under it.
  const engine::ui::HitSkip skipStick = [&](const SceneObject& object) { return &object == &stick.Object(); };
  ASSERT_EQ(Hit({200, 200}), &knob.Object());
  EXPECT_EQ(FindClickTarget(runtime, {200, 200}, skipStick).hit, &under.Object());
  EXPECT_TRUE(ClickAt(runtime, {200, 200}, skipStick));
  EXPECT_EQ(clicked, std::vector<std::string>{"under"});
  EXPECT_TRUE(stick.Object().ActiveSelf()) << "skipping changes nothing";
}

TEST_F(HitTest, CaptionPassesItsClickToItsButton) {
  Button& shop = MakeButton("Shop", canvas.Object(), {100, 100}, {400, 150});
  RectTransform& captionRect = Stretched("caption", shop.Object());
  captionRect.Object().AddComponent<Text>().text = "SHOP";
  // The caption is a child and so lies above its button. It has nothing to run itself, which is
  // why the handler is found one step up.
  EXPECT_EQ(Hit({300, 175}), &captionRect.Object());
  EXPECT_EQ(Handler({300, 175}), &shop.Object());
  EXPECT_TRUE(ClickAt(runtime, {300, 175}));
  EXPECT_EQ(clicked, std::vector<std::string>{"Shop"});
}

TEST_F(HitTest, NonInteractableButtonBlocksWhatLiesBeneath) {
  Button& lower = MakeButton("lower", canvas.Object(), {0, 0}, {1080, 1920});
  Button& locked = MakeButton("locked level", canvas.Object(), {200, 200}, {200, 200});
  locked.interactable = false;
  // The locked button still counts as the handler, so the click reaches it and is refused there
  // instead of falling to the button beneath.
  EXPECT_EQ(Handler({300, 300}), &locked.Object());
  EXPECT_FALSE(ClickAt(runtime, {300, 300}));
  EXPECT_TRUE(clicked.empty());
  // A disabled button is no handler: the click goes on up to the parents, not beneath.
  locked.SetEnabled(false);
  EXPECT_EQ(Hit({300, 300}), &locked.Object());  // its picture is still there
  // The search climbs the parents of the hit. "lower" is a sibling of the locked button and not a
  // parent, so it is not found although it lies right beneath.
  EXPECT_EQ(Handler({300, 300}), nullptr);
  EXPECT_EQ(Handler({50, 50}), &lower.Object());
}

TEST_F(HitTest, ReceiverAndButtonOnOneObjectBothTakeTheClick) {
  Button& panel = MakeButton("panel", canvas.Object(), {0, 0}, {1080, 1920});
  auto& receiver = panel.Object().AddComponent<PointerClickReceiver>();
  receiver.AddEntry([this] { clicked.push_back("tap"); });
  EXPECT_TRUE(ClickAt(runtime, {10, 10}));
  // One click runs both components, the button ahead of the receiver.
  EXPECT_EQ(clicked, (std::vector<std::string>{"panel", "tap"}));
}

TEST_F(HitTest, ReceiverWithoutAGraphicTakesClicksOverItsRectangle) {
  RectTransform& panel = Stretched("alert panel", canvas.Object());
  int taps = 0;
  panel.Object().AddComponent<PointerClickReceiver>().AddEntry([&] { ++taps; });
  // There is no image or text in this panel, so the rectangle alone has to catch the point.
  EXPECT_TRUE(ClickAt(runtime, {900, 1800}));
  EXPECT_EQ(taps, 1);
}

TEST_F(HitTest, WorldSpaceCanvasesTakeNoClicks) {
  Canvas& healthBar = MakeCanvas({200, 40}, "Enemy health");
  healthBar.renderMode = RenderMode::WorldSpace;
  // With this order the canvas would win any comparison, so the missing hit comes from its render
  // mode.
  healthBar.sortingOrder = 100;
  Picture("bar", healthBar.Object(), {0, 0}, {200, 40});
  EXPECT_EQ(Hit({10, 10}), nullptr);
}

TEST_F(HitTest, ScreenPixelsAreMappedThroughTheCanvasScale) {
  runtime.SetScreenSize({540, 960});  // half the reference: 2 canvas units per pixel
  MakeButton("corner", canvas.Object(), {980, 1820}, {100, 100});
  // The button covers x 980 to 1080 and y 1820 to 1920. Taken as canvas units, (520, 940) would
  // miss it; doubled, it lands inside.
  EXPECT_TRUE(ClickAt(runtime, {520, 940}));   // canvas (1040, 1880)
  // Doubled, x is 960, just short of the button's left edge at 980.
  EXPECT_FALSE(ClickAt(runtime, {480, 900}));  // canvas (960, 1800)
  EXPECT_EQ(clicked, std::vector<std::string>{"corner"});
}

}  // namespace
