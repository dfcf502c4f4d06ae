// RectTransform: resolving layout rectangles through anchors, pivots, parents and the canvas.

#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include "ui_world.h"

namespace {

using engine::ui::Axis;
using engine::ui::Canvas;
using engine::ui::Rect;
using engine::ui::RectTransform;
using ui_test::ExpectRect;

// Builds rectangles under a 1080 × 1920 canvas and compares what GetRect resolves with numbers
// worked out by hand. The anchors pick points as fractions of the parent's rectangle, sizeDelta is
// added to the distance between them, and the position moves the pivot away from the anchors.
// Nested rectangles repeat that step inside their parent's result, and the expected values stay in
// canvas units. The last test covers the edges of Rect::Contains on its own.
class Layout : public ui_test::UiWorld {
 protected:
  Layout() : canvas(MakeCanvas(ui_test::kPortrait)) {}

  /// A child of the canvas with the given layout.
  RectTransform& Child(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position, glm::vec2 size,
                       engine::SceneObject* parent = nullptr) {
    // Box puts both anchors and the pivot at the lower-left corner, so they are overwritten below;
    // from then on the position is the pivot's offset from the anchors, not the corner of the box.
    RectTransform& rect = Box("child", parent ? *parent : canvas.Object(), position, size);
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.pivot = pivot;
    return rect;
  }

  Canvas& canvas;
};

TEST_F(Layout, CanvasObjectSpansTheCanvas) {
  runtime.SetScreenSize({540, 1200});  // scale 0.5 by width: 1080 × 2400 units
  ExpectRect(canvas.GetComponent<RectTransform>()->GetRect(), {0, 0, 1080, 2400});
}

struct LayoutCase {
  const char* what;
  glm::vec2 anchorMin, anchorMax, pivot, position, size;
  Rect expected;  // inside the 1080 × 1920 canvas, worked out by hand
};

TEST_F(Layout, AnchorsPivotAndPositionPlaceTheRectangle) {
  // In the padding row the anchors span 1080 × 1920, the size of -80 leaves 1000 × 1840, and the
  // centre pivot puts the corner at 540 - 500 = 40 and 960 - 920 = 40. In the top-right row the
  // corner is 1080 - 10 - 100 = 970 and 1920 - 10 - 50 = 1860.
  const LayoutCase cases[] = {
      {"centred, anchors together", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {440, 910, 200, 100}},
      {"centred, moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {200, 100}, {450, 890, 200, 100}},
      {"top-right corner, pivot top-right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {970, 1860, 100, 50}},
      {"bottom-left corner, pivot centre", {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {-50, -25, 100, 50}},
      {"stretched over the canvas", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1080, 1920}},
      {"stretched with 40 units of padding", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-80, -80}, {40, 40, 1000, 1840}},
      {"top strip 150 high", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 150}, {0, 1770, 1080, 150}},
      {"left half, pivot off centre", {0, 0}, {0.5f, 1}, {0, 0}, {5, 5}, {0, 0}, {5, 5, 540, 1920}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectRect(Child(c.anchorMin, c.anchorMax, c.pivot, c.position, c.size).GetRect(), c.expected);
  }
}

TEST_F(Layout, NestedRectanglesResolveInsideTheirParents) {
  // A dialog centred on the canvas, a button at its lower-right corner, a caption stretched over it.
  RectTransform& dialog = Child({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 600});
  // The dialog's lower-right corner is (940, 660). The offset moves the button's own lower-right
  // corner to (920, 680), and its width of 200 puts the left edge at 720.
  RectTransform& button = Child({1, 0}, {1, 0}, {1, 0}, {-20, 20}, {200, 80}, &dialog.Object());
  // Ten units smaller than the button each way and centred in it, which leaves a margin of 5 on
  // each side: 720 + 5 and 680 + 5.
  RectTransform& caption = Child({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-10, -10}, &button.Object());
  ExpectRect(dialog.GetRect(), {140, 660, 800, 600});
  ExpectRect(button.GetRect(), {720, 680, 200, 80});
  ExpectRect(caption.GetRect(), {725, 685, 190, 70});
  EXPECT_EQ(caption.GetCanvas(), &canvas);
}

TEST_F(Layout, StretchedChildFollowsTheCanvasSize) {
  RectTransform& panel = Stretched("panel", canvas.Object());
  // The screen changes after the panel was built, so the new height appears only if GetRect
  // resolves against the canvas as it is now.
  runtime.SetScreenSize({1080, 2400});  // a taller phone, scaled by width
  ExpectRect(panel.GetRect(), {0, 0, 1080, 2400});
}

TEST_F(Layout, ObjectsWithoutARectangleArePassedThrough) {
  // The group gets no RectTransform, so the inner rectangle has to find its parent rectangle one
  // level further up, at the canvas.
  engine::SceneObject& group = runtime.CreateObject("group");
  group.SetParent(&canvas.Object(), false);
  RectTransform& inner = Stretched("inner", group);
  ExpectRect(inner.ParentRect(), {0, 0, 1080, 1920});
  ExpectRect(inner.GetRect(), {0, 0, 1080, 1920});
}

TEST_F(Layout, SetSizeKeepsAnchorsAndPivot) {
  // Anchors together: the size is sizeDelta. Anchors apart: sizeDelta is what the anchors leave over.
  RectTransform& fixed = Child({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
  // The box grows around its centre pivot at (540, 960): 540 - 432 = 108 and 960 - 150 = 810.
  fixed.SetSize({864, 300});
  EXPECT_EQ(fixed.sizeDelta, glm::vec2(864, 300));
  ExpectRect(fixed.GetRect(), {108, 810, 864, 300});

  // The anchors lie at x 270 and 810 and span the full height, a gap of 540 × 1920. To end up 300
  // × 1000, sizeDelta has to be -240 and -920.
  RectTransform& stretched = Child({0.25f, 0}, {0.75f, 1}, {0, 1}, {0, 0}, {0, 0});
  stretched.SetSizeWithCurrentAnchors(Axis::Horizontal, 300);
  stretched.SetSizeWithCurrentAnchors(Axis::Vertical, 1000);
  EXPECT_EQ(stretched.sizeDelta, glm::vec2(300 - 540, 1000 - 1920));
  // The pivot (top-left) stays at the anchors' top-left.
  ExpectRect(stretched.GetRect(), {270, 920, 300, 1000});
}

TEST_F(Layout, RectangleOutsideAnyCanvasIsLaidOutInAnEmptyParent) {
  engine::SceneObject& loose = runtime.CreateObject("loose");
  auto& rect = loose.AddComponent<RectTransform>();
  // The empty parent puts the anchors at the origin, and the default pivot is the centre, so half
  // the size falls on the negative side.
  rect.sizeDelta = {40, 20};
  EXPECT_EQ(rect.GetCanvas(), nullptr);
  ExpectRect(rect.GetRect(), {-20, -10, 40, 20});
}

TEST(Rect, ContainsLowerLeftEdgesButNotUpperRightOnes) {
  // The right edge is 10 + 30 = 40 and the top edge 20 + 40 = 60. Leaving those two out means that
  // rectangles sharing an edge do not both claim a point on it.
  const Rect r{10, 20, 30, 40};
  struct Probe {
    glm::vec2 point;
    bool inside;
  };
  const Probe probes[] = {{{10, 20}, true},  {{25, 40}, true},    {{39.9f, 59.9f}, true}, {{40, 30}, false},
                          {{20, 60}, false}, {{9.9f, 30}, false}, {{20, 19.9f}, false}};
  for (const Probe& p : probes) EXPECT_EQ(r.Contains(p.point), p.inside) << p.point.x << ", " << p.point.y;
  // A rectangle without size contains nothing, not even its own corner.
  EXPECT_FALSE(Rect{}.Contains({0, 0}));
}

}  // namespace
