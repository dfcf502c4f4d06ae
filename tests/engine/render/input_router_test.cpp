#include "engine/render/input_router.h"

#include <gtest/gtest.h>

#include "engine/input/on_screen_control.h"
#include "engine/render/render_world.h"

namespace {

using engine::input::Key;
using engine::render::InputRouter;

class InputRouting : public render_test::RenderWorld {
 protected:
  InputRouting() { engine::ui::Canvas::SetScreenSize({1000.0f, 500.0f}); }
  engine::ui::Canvas& Screen() { return MakeCanvas({1000.0f, 500.0f}); }
  InputRouter router{runtime, input, nullptr};
};

TEST_F(InputRouting, JAttacksAndTheRightShiftSprintsBesideTheirKeys) {
  router.Key(Key::J, true);
  router.Key(Key::RightShift, true);
  runtime.Step();
  EXPECT_TRUE(input.GetKey(Key::J));
  EXPECT_TRUE(input.GetButtonDown("Fire1"));
  EXPECT_TRUE(input.GetButton("Sprint"));
  router.Key(Key::J, false);
  runtime.Step();
  EXPECT_TRUE(input.GetButtonUp("Fire1"));
}

TEST_F(InputRouting, AClickLandsOnReleaseOverTheWidgetItWasPressedOn) {
  engine::ui::Canvas& canvas = Screen();
  int clicks = 0;
  ClickBox("Ok", canvas.Object(), {100.0f, 100.0f}, {100.0f, 100.0f}, clicks);
  router.PointerDown(1, {150.0f, 150.0f});
  EXPECT_EQ(router.PressedWidget(), runtime.Find("Ok"));
  EXPECT_EQ(clicks, 0) << "a press alone does not click";
  router.PointerUp(1, {160.0f, 140.0f});
  EXPECT_EQ(clicks, 1);
  // Dragged off before letting go: no click.
  router.PointerDown(1, {150.0f, 150.0f});
  router.PointerUp(1, {600.0f, 400.0f});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(router.PressedWidget(), nullptr);
}

TEST_F(InputRouting, APressOnTheOpenViewAttacksUntilReleased) {
  Screen();
  router.PointerDown(-1, {500.0f, 250.0f});
  runtime.Step();
  EXPECT_TRUE(input.GetButtonDown("Fire1"));
  router.PointerUp(-1, {500.0f, 250.0f});
  runtime.Step();
  EXPECT_FALSE(input.GetButton("Fire1"));
}

TEST_F(InputRouting, TheStickFollowsTheFingerAndTheButtonIsHeld) {
  engine::ui::Canvas& canvas = Screen();
  engine::ui::RectTransform& pad = Box("Joystick", canvas.Object(), {0.0f, 0.0f}, {200.0f, 200.0f});
  pad.Object().AddComponent<engine::ui::Image>();
  auto& stick = pad.Object().AddComponent<engine::input::OnScreenStick>();
  stick.controlName = "Joystick0";
  stick.movementRange = 100.0f;
  engine::ui::RectTransform& attack = Box("Attack", canvas.Object(), {800.0f, 0.0f}, {200.0f, 200.0f});
  attack.Object().AddComponent<engine::ui::Image>();
  auto& button = attack.Object().AddComponent<engine::input::OnScreenButton>();
  button.controlName = "Attack";
  runtime.Step();

  router.PointerDown(7, {100.0f, 100.0f});
  router.PointerMove(7, {150.0f, 100.0f});
  router.PointerDown(8, {900.0f, 100.0f});  // a second finger at once
  runtime.Step();
  EXPECT_FLOAT_EQ(input.GetControlAxis("Joystick0", "Horizontal"), 0.5f);
  EXPECT_TRUE(input.GetControlButtonDown("Attack"));
  router.PointerUp(7, {150.0f, 100.0f});
  router.PointerUp(8, {900.0f, 100.0f});
  runtime.Step();
  EXPECT_FLOAT_EQ(input.GetControlAxis("Joystick0", "Horizontal"), 0.0f);
  EXPECT_FALSE(input.GetControlButton("Attack"));
}

TEST_F(InputRouting, TheLeftStickMovesAndLosingFocusLetsGoOfEverything) {
  router.PadAxisMoved(engine::render::PadAxis::LeftY, -1.0f);
  router.PadAxisMoved(engine::render::PadAxis::LeftX, 0.1f);  // inside the dead zone
  router.Key(Key::W, true);
  router.PadButtonChanged(engine::render::PadButton::East, true);
  runtime.Step();
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 1.0f);
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.0f);
  EXPECT_TRUE(input.GetKeyDown(Key::Space)) << "the dash";
  router.Focus(false);
  runtime.Step();
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 0.0f);
  EXPECT_FALSE(input.GetKey(Key::W));
  EXPECT_FALSE(input.GetKey(Key::Space));
}

}  // namespace
