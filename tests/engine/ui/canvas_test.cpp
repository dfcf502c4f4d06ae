// Canvas: scaling a reference layout to the screen it is shown on.

#include "engine/ui/canvas.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ui_world.h"

namespace {

using engine::ui::Canvas;
using engine::ui::RenderMode;

class CanvasScaling : public ui_test::UiWorld {};

TEST_F(CanvasScaling, WithoutAScreenSizeTheCanvasIsItsReferenceResolution) {
  Canvas& canvas = MakeCanvas(ui_test::kPortrait);
  // An uneven blend, to show that the match value has no effect while no screen size is set.
  canvas.matchWidthOrHeight = 0.3f;
  EXPECT_EQ(canvas.ScreenSize(), ui_test::kPortrait);
  EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 1.0f);
  EXPECT_EQ(canvas.CanvasSize(), ui_test::kPortrait);
}

struct ScaleCase {
  const char* what;
  glm::vec2 screen;
  float match;
  float scale;  // pixels per canvas unit, worked out by hand for the 1080 × 1920 reference
};

// The blend is taken between the logarithms of the two ratios. For 2160 × 960 the ratios are 2 and
// 0.5, and halfway gives 1, where a plain average would give 1.25. For 4320 × 1920 they are 4 and
// 1, giving 2 instead of 2.5.
TEST_F(CanvasScaling, ScaleFollowsWidthHeightOrALogBlendOfThem) {
  const ScaleCase cases[] = {
      {"same screen", {1080, 1920}, 0.0f, 1.0f},
      {"half-size screen by width", {540, 960}, 0.0f, 0.5f},
      {"taller phone by width keeps the width", {1080, 2400}, 0.0f, 1.0f},
      {"taller phone by height", {1080, 2400}, 1.0f, 2400.0f / 1920.0f},
      {"wide and short, halfway: 2x wide, 0.5x high cancel out", {2160, 960}, 0.5f, 1.0f},
      {"4x wide, 1x high, halfway: geometric mean of 4 and 1", {4320, 1920}, 0.5f, 2.0f},
      {"match beyond 1 counts as 1", {1080, 3840}, 3.0f, 2.0f},
  };
  Canvas& canvas = MakeCanvas(ui_test::kPortrait);
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(c.what);
    runtime.SetScreenSize(c.screen);
    canvas.matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-5f);
    // The canvas is the screen divided by the scale: 4320 × 1920 at scale 2 is 2160 × 960 units.
    EXPECT_NEAR(canvas.CanvasSize().x, c.screen.x / c.scale, 1e-2f);
    EXPECT_NEAR(canvas.CanvasSize().y, c.screen.y / c.scale, 1e-2f);
    // The centre maps to the centre whichever way the y axis runs, so this checks the scale and
    // not the axis direction.
    const glm::vec2 center = canvas.ScreenToCanvas(c.screen * 0.5f);
    EXPECT_NEAR(center.x, canvas.CanvasSize().x * 0.5f, 1e-2f);
    EXPECT_NEAR(center.y, canvas.CanvasSize().y * 0.5f, 1e-2f);
  }
}

// The match value is left as MakeCanvas sets it, so the test relies on that being a match by
// width. A 2048 × 1536 screen then gives 1080 × 810 units: the width holds and the height varies.
TEST_F(CanvasScaling, WidthMatchedCanvasOnAnyPhoneIsTheReferenceWidthWide) {
  Canvas& canvas = MakeCanvas(ui_test::kPortrait);
  for (glm::vec2 screen : {glm::vec2(720, 1280), glm::vec2(1440, 3200), glm::vec2(2048, 1536)}) {
    runtime.SetScreenSize(screen);
    EXPECT_NEAR(canvas.CanvasSize().x, 1080.0f, 1e-2f) << screen.x << " x " << screen.y;
  }
}

TEST_F(CanvasScaling, WorldSpaceCanvasIsNotScaledToTheScreen) {
  Canvas& canvas = MakeCanvas({200, 40});
  // Matched by width, a 540 pixel screen would scale this 200 unit canvas by 2.7; in world space
  // it has to stay at 1.
  canvas.renderMode = RenderMode::WorldSpace;
  runtime.SetScreenSize({540, 960});
  EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 1.0f);
  EXPECT_EQ(canvas.CanvasSize(), glm::vec2(200, 40));
}

TEST_F(CanvasScaling, ResetReturnsEveryCanvasToItsReferenceResolution) {
  Canvas& canvas = MakeCanvas(ui_test::kPortrait);
  runtime.SetScreenSize({540, 960});
  // Makes sure the screen size took effect first, otherwise the reset below would prove nothing.
  ASSERT_FLOAT_EQ(canvas.ScaleFactor(), 0.5f);
  runtime.ResetScreenSize();
  EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 1.0f);
}

}  // namespace
