/*
 * Feeds key, controller and pointer events to an InputRouter and checks what reaches the input,
 * the widgets and the on-screen controls. Buttons and axes are read after runtime.Step has run a
 * frame, whereas clicks are counted as soon as the router call returns. Pointer positions have y
 * up from the lower-left corner of a 1000 x 500 screen. A press is offered to an overlay that is
 * up, then to the widget or control under it, and otherwise lands on the open view, where it acts
 * as a bound button such as Fire1.
 */
#include "engine/render/input_router.h"

#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "engine/automation/script_recorder.h"
#include "engine/input/on_screen_control.h"
#include "engine/render/overlays.h"
#include "engine/render/render_world.h"
#include "engine/render/widget_draw_list.h"

namespace {

using engine::input::Key;
using engine::render::InputRouter;

class InputRouting : public render_test::RenderWorld {
 protected:
  // The screen, the canvas and the view in Drawn share one size, so box coordinates serve directly
  // as pointer positions.
  InputRouting() { runtime.SetScreenSize({1000.0f, 500.0f}); }
  engine::ui::Canvas& Screen() { return MakeCanvas({1000.0f, 500.0f}); }
  /// A 200 x 200 stick in the lower-left corner, centred on (100, 100), a finger's 100 units for full
  /// deflection.
  engine::input::OnScreenStick& Stick(engine::ui::Canvas& canvas) {
    engine::ui::RectTransform& pad = Box("Joystick", canvas.Object(), {0.0f, 0.0f}, {200.0f, 200.0f});
    pad.Object().AddComponent<engine::ui::Image>();
    auto& stick = pad.Object().AddComponent<engine::input::OnScreenStick>();
    stick.controlName = "Joystick0";
    stick.movementRange = 100.0f;
    return stick;
  }
  // Builds a new draw list from the world on each call, so a change of visibility shows without a
  // frame in between. One item that comes from the object is enough.
  bool Drawn(const engine::SceneObject& object) {
    engine::render::WidgetView view;
    view.screenPixels = {1000.0f, 500.0f};
    for (const engine::render::WidgetDraw& item : engine::render::BuildWidgetDrawList(runtime, view))
      if (item.source == &object) return true;
    return false;
  }
  // The third argument is the script recorder; null means that nothing is recorded.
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
  // The Down and Up queries report an edge for the frame it falls in, so the release needs a Step
  // of its own before GetButtonUp can see it.
  runtime.Step();
  EXPECT_TRUE(input.GetButtonUp("Fire1"));
}

TEST_F(InputRouting, ReboundKeysAndControllerButtonsFollowTheData) {
  // An entry here replaces the shipped one of the same name instead of adding to it: Fire1 loses
  // J, and pause loses Escape.
  input.UseBindings(arena_test::ReadBindings(nlohmann::json::parse(R"({
    "type": "InputBindings",
    "axes": [ { "name": "Vertical", "padAxes": ["RightY"], "deadZone": 0.5 } ],
    "buttons": [ { "name": "Fire1", "windowKeys": ["K"], "padButtons": ["North"], "padTriggers": ["LeftTrigger"] },
                 { "name": "Sprint", "pointerButtons": ["Primary"] } ],
    "padKeys": [ { "padButton": "South", "key": "Tab" } ],
    "look": { "control": "Touchpad0" },
    "pause": { "keys": ["P"], "targets": ["Pause Button"] }
  })")));
  // Made after UseBindings, so this router starts out with the new bindings.
  InputRouter rebound(runtime, input, nullptr);
  int pauses = 0;
  ClickBox("Pause Button", Screen().Object(), {900.0f, 400.0f}, {100.0f, 100.0f}, pauses);

  rebound.Key(Key::J, true);
  rebound.Key(Key::Escape, true);
  rebound.PadButtonChanged(engine::render::PadButton::South, true);
  rebound.PadAxisMoved(engine::render::PadAxis::RightY, 0.4f);  // inside this axis' dead zone
  runtime.Step();
  EXPECT_FALSE(input.GetButton("Fire1")) << "J is no longer bound";
  EXPECT_EQ(pauses, 0) << "nor is Escape";
  // The South button arrives as a Tab key press, by way of padKeys.
  EXPECT_TRUE(input.GetKeyDown(Key::Tab));
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 0.0f);

  rebound.Key(Key::K, true);
  rebound.PadAxisMoved(engine::render::PadAxis::RightY, 0.8f);  // not inverted here
  runtime.Step();
  EXPECT_TRUE(input.GetButtonDown("Fire1"));
  // Past the dead zone the value comes through as it is: 0.8 stays 0.8 and is not stretched over
  // the range from 0.5 to 1, which would give 0.6.
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 0.8f);
  // K is let go and North pressed within the same frame, and Fire1 must still report a new press.
  rebound.Key(Key::K, false);
  rebound.PadButtonChanged(engine::render::PadButton::North, true);
  runtime.Step();
  EXPECT_TRUE(input.GetButtonDown("Fire1")) << "North attacks now";
  rebound.PadButtonChanged(engine::render::PadButton::North, false);
  // A trigger is an analogue axis that acts as a button here: 0.9 holds it and 0.1 lets go, so it
  // need not return all the way to zero.
  rebound.PadAxisMoved(engine::render::PadAxis::LeftTrigger, 0.9f);
  runtime.Step();
  EXPECT_TRUE(input.GetButton("Fire1")) << "and the left trigger holds it";
  rebound.PadAxisMoved(engine::render::PadAxis::LeftTrigger, 0.1f);
  runtime.Step();
  EXPECT_FALSE(input.GetButton("Fire1"));

  // The point lies outside the Pause Button, which covers 900 to 1000 by 400 to 500, so the press
  // reaches the open view. Primary is listed under Sprint in these bindings, so Fire1 must stay
  // up.
  rebound.PointerDown(-1, {500.0f, 250.0f}, engine::render::PointerButton::Primary,
                      engine::render::PointerSource::Mouse);
  runtime.Step();
  EXPECT_TRUE(input.GetButton("Sprint")) << "the open view's left press is bound to Sprint";
  EXPECT_FALSE(input.GetButton("Fire1"));
  rebound.PointerUp(-1, {500.0f, 250.0f});
  runtime.Step();
  EXPECT_FALSE(input.GetButton("Sprint"));
  // The pause click happens inside the Key call, so no Step is needed before the count.
  rebound.Key(Key::P, true);
  EXPECT_EQ(pauses, 1);
}

TEST_F(InputRouting, AClickLandsOnReleaseOverTheWidgetItWasPressedOn) {
  engine::ui::Canvas& canvas = Screen();
  int clicks = 0;
  ClickBox("Ok", canvas.Object(), {100.0f, 100.0f}, {100.0f, 100.0f}, clicks);
  router.PointerDown(1, {150.0f, 150.0f});
  EXPECT_EQ(router.PressedWidget(), runtime.Find("Ok"));
  EXPECT_EQ(clicks, 0) << "a press alone does not click";
  // The finger has moved since the press but is still inside the box, which covers 100 to 200 both
  // ways, so the click counts.
  router.PointerUp(1, {160.0f, 140.0f});
  EXPECT_EQ(clicks, 1);
  // Dragged off before letting go: no click.
  router.PointerDown(1, {150.0f, 150.0f});
  // Released outside the box: the click is dropped, and the pressed widget is cleared all the
  // same.
  router.PointerUp(1, {600.0f, 400.0f});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(router.PressedWidget(), nullptr);
}

TEST_F(InputRouting, APressOnTheOpenViewAttacksUntilReleased) {
  // The canvas has no widgets, so nothing can catch the press before the open view.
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
  // 50 units to the right of the centre at 100, out of a range of 100, gives 0.5.
  router.PointerMove(7, {150.0f, 100.0f});
  // Pointers are told apart by their id: finger 7 keeps the stick while finger 8 holds the button.
  router.PointerDown(8, {900.0f, 100.0f});  // a second finger at once
  runtime.Step();
  EXPECT_FLOAT_EQ(input.GetControlAxis("Joystick0", "Horizontal"), 0.5f);
  EXPECT_TRUE(input.GetControlButtonDown("Attack"));
  router.PointerUp(7, {150.0f, 100.0f});
  router.PointerUp(8, {900.0f, 100.0f});
  // Letting go brings the stick back to its centre, so the axis reads 0 again.
  runtime.Step();
  EXPECT_FLOAT_EQ(input.GetControlAxis("Joystick0", "Horizontal"), 0.0f);
  EXPECT_FALSE(input.GetControlButton("Attack"));
}

TEST_F(InputRouting, TheLeftStickMovesAndLosingFocusLetsGoOfEverything) {
  // The controller's y axis is inverted by the shipped bindings, so -1 reads as +1 on Vertical.
  router.PadAxisMoved(engine::render::PadAxis::LeftY, -1.0f);
  router.PadAxisMoved(engine::render::PadAxis::LeftX, 0.1f);  // inside the dead zone
  router.Key(Key::W, true);
  router.PadButtonChanged(engine::render::PadButton::East, true);
  runtime.Step();
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 1.0f);
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.0f);
  // East is bound to a key, so it shows up as Space and not as a button.
  EXPECT_TRUE(input.GetKeyDown(Key::Space)) << "the dash";
  // No release events are sent for the stick, W or East. Losing focus has to let go of all of them
  // by itself, or they would stay held.
  router.Focus(false);
  runtime.Step();
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 0.0f);
  EXPECT_FALSE(input.GetKey(Key::W));
  EXPECT_FALSE(input.GetKey(Key::Space));
}

TEST_F(InputRouting, AFingerDragsTheTouchpadWhileTheMouseAttacksThroughIt) {
  engine::ui::Canvas& canvas = Screen();
  engine::ui::RectTransform& area = Box("Touchpad", canvas.Object(), {500.0f, 0.0f}, {500.0f, 500.0f});
  // Alpha is zero, so the area cannot be seen, and a finger must still be able to drag it.
  area.Object().AddComponent<engine::ui::Image>().color = {1.0f, 1.0f, 1.0f, 0.0f};
  auto& touchpad = area.Object().AddComponent<engine::input::OnScreenTouchpad>();
  touchpad.controlName = "Touchpad0";
  touchpad.sensitivity = 0.1f;
  runtime.Step();

  router.PointerDown(4, {700.0f, 200.0f});
  router.PointerMove(4, {730.0f, 190.0f});
  // BeforeFrame hands the movement gathered since the last frame to the touchpad, so it comes
  // before the Step that reads it. Here 30 units at a sensitivity of 0.1 make 3.
  router.BeforeFrame();
  runtime.Step();
  EXPECT_FLOAT_EQ(input.GetControlAxis("Touchpad0", "Horizontal"), 3.0f);
  EXPECT_FALSE(input.GetButton("Fire1"));
  // With no move since the last call the axis has to fall back to 0; otherwise a resting finger
  // would keep turning the view.
  router.BeforeFrame();  // the finger rests
  runtime.Step();
  EXPECT_FLOAT_EQ(input.GetControlAxis("Touchpad0", "Horizontal"), 0.0f);
  router.PointerUp(4, {730.0f, 190.0f});

  // The primary mouse button passes through the touchpad to the open view and attacks, unlike the
  // finger above.
  router.PointerDown(-1, {700.0f, 200.0f}, engine::render::PointerButton::Primary,
                     engine::render::PointerSource::Mouse);
  runtime.Step();
  EXPECT_TRUE(input.GetButtonDown("Fire1"));
  router.PointerUp(-1, {700.0f, 200.0f});
  // The secondary mouse button does drag the touchpad: -10 units at 0.1 make -1.
  router.PointerDown(-2, {700.0f, 200.0f}, engine::render::PointerButton::Secondary,
                     engine::render::PointerSource::Mouse);
  router.PointerMove(-2, {690.0f, 200.0f});
  router.BeforeFrame();
  runtime.Step();
  EXPECT_FLOAT_EQ(input.GetControlAxis("Touchpad0", "Horizontal"), -1.0f);
}

TEST_F(InputRouting, EscapeClicksTheFirstPauseTargetThatIsShown) {
  engine::ui::Canvas& canvas = Screen();
  int pauses = 0, resumes = 0;
  ClickBox("Pause Button", canvas.Object(), {900.0f, 400.0f}, {100.0f, 100.0f}, pauses);
  engine::SceneObject& resume = ClickBox("Resume Button", canvas.Object(), {400.0f, 200.0f}, {100.0f, 100.0f}, resumes);
  // An inactive target is passed over, so the first Escape goes on to the Pause Button although
  // Resume comes earlier in the list.
  resume.SetActive(false);
  InputRouter pausing(runtime, input, nullptr);  // the shipped pause: "Resume Button", then "Pause Button"
  pausing.Key(Key::Escape, true);
  pausing.Key(Key::Escape, false);
  EXPECT_EQ(pauses, 1);
  resume.SetActive(true);
  // Both buttons are shown now, so the first in the list wins: Resume is clicked and the pause
  // count stays at 1.
  pausing.PadButtonChanged(engine::render::PadButton::Start, true);
  EXPECT_EQ(resumes, 1);
  EXPECT_EQ(pauses, 1);
}

TEST_F(InputRouting, EscapeAndTheControllerStartPauseOnceEachThroughTheInput) {
  engine::ui::Canvas& canvas = Screen();
  int pauses = 0;
  ClickBox("Pause Button", canvas.Object(), {900.0f, 400.0f}, {100.0f, 100.0f}, pauses);
  engine::automation::ScriptRecorder recorder;
  // The pause writes to the same recorder as the router, so a click it makes ends up in the same
  // script as the keys.
  pause.RecordTo(&recorder);
  InputRouter recording(runtime, input, &recorder);
  recording.Key(Key::Escape, true);
  EXPECT_EQ(pauses, 1) << "one click for one press: the router leaves the pause to the input";
  recording.Key(Key::Escape, false);
  recording.PadButtonChanged(engine::render::PadButton::Start, true);
  EXPECT_EQ(pauses, 2);
  recording.PadButtonChanged(engine::render::PadButton::Start, false);
  // Closes the frame, so that the events gathered so far are in the text read next.
  recorder.Frame(1.0 / 60.0);
  // Escape is written as the key, which pauses again as the script plays; Start as the click it made.
  const std::string text = recorder.Text();
  // The three lines are searched for as one string, which also fixes their order and leaves no
  // room for a click between the key lines.
  EXPECT_NE(text.find("key Escape down\nkey Escape up\nclick \"Pause Button\"\n"), std::string::npos) << text;
  // The first and the last match are the same, so there is exactly one click line; the check above
  // has already shown that there is at least one.
  EXPECT_EQ(text.find("click"), text.rfind("click")) << "one click line\n" << text;
}

TEST_F(InputRouting, AnOverlayThatIsUpTakesPressesBeforeTheWidgetsAndKeysUnderneath) {
  engine::ui::Canvas& canvas = Screen();
  int clicks = 0, pauses = 0;
  ClickBox("Ok", canvas.Object(), {100.0f, 100.0f}, {100.0f, 100.0f}, clicks);
  ClickBox("Pause Button", canvas.Object(), {900.0f, 400.0f}, {100.0f, 100.0f}, pauses);
  engine::input::InputBindings bindings = arena_test::ShippedBindings();
  bindings.pause.targets = {"Pause Button"};
  input.UseBindings(bindings);
  InputRouter routed(runtime, input, nullptr);
  // Both callbacks capture this flag by reference, so clearing it later makes the overlay let
  // events through without being removed.
  bool up = true;
  std::vector<glm::vec2> heard;
  engine::render::Overlays overlays;
  engine::render::OverlayInput taking;
  // Returning true takes the event, and the router then keeps it from the widgets and the view.
  // Only the events taken are noted.
  taking.pointer = [&](glm::vec2, glm::vec2 at, bool) {
    if (up) heard.push_back(at);
    return up;
  };
  taking.key = [&](Key) { return up; };
  overlays.Add("modal", {}, taking);
  routed.SetOverlays(&overlays, {1000.0f, 500.0f});

  routed.PointerDown(1, {150.0f, 150.0f});
  EXPECT_EQ(routed.PressedWidget(), nullptr);
  routed.PointerUp(1, {150.0f, 150.0f});
  routed.PointerDown(2, {500.0f, 250.0f});  // the open view
  routed.Key(Key::Escape, true);
  routed.Key(Key::W, true);
  runtime.Step();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(pauses, 0);
  EXPECT_FALSE(input.GetButton("Fire1"));
  EXPECT_FALSE(input.GetKey(Key::W));
  // The three are the press and release of pointer 1 and the press of pointer 2; keys go to the
  // other callback. Height 500 less 150 gives the 350 checked below.
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[0], glm::vec2(150.0f, 350.0f)) << "overlays hear the pointer y down, as they draw";
  // Pointer 2 is let go while the overlay is still up, so no press is left over for the second
  // half.
  routed.PointerUp(2, {500.0f, 250.0f});

  up = false;
  routed.PointerDown(1, {150.0f, 150.0f});
  routed.PointerUp(1, {150.0f, 150.0f});
  // No release of Escape was sent since the press the overlay took, and this one still clicks the
  // Pause Button.
  routed.Key(Key::Escape, true);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(pauses, 1);
}

TEST_F(InputRouting, TheOnScreenControlsHideForOtherDevicesAndTheFirstTouchBringsThemBack) {
  engine::ui::Canvas& canvas = Screen();
  engine::input::OnScreenStick& stick = Stick(canvas);
  runtime.Step();
  ASSERT_TRUE(Drawn(stick.Object())) << "before any input the screen shows them";

  // Each case uses one device and lets go of it again, so nothing is still held when the checks
  // begin. The name labels a failure.
  struct Case {
    const char* device;
    std::function<void()> use;
  };
  const Case cases[] = {
      {"a key",
       [&] {
         router.Key(Key::W, true);
         router.Key(Key::W, false);
       }},
      {"a click",
       [&] {
         // This point is well away from the stick, which covers 0 to 200 both ways, so the click
         // hides the controls by its device and not by what it hits.
         router.PointerDown(-1, {900.0f, 400.0f}, engine::render::PointerButton::Primary,
                            engine::render::PointerSource::Mouse);
         router.PointerUp(-1, {900.0f, 400.0f});
       }},
      {"a controller button",
       [&] {
         router.PadButtonChanged(engine::render::PadButton::East, true);
         router.PadButtonChanged(engine::render::PadButton::East, false);
       }},
      {"a controller stick",
       [&] {
         router.PadAxisMoved(engine::render::PadAxis::LeftY, -1.0f);
         router.PadAxisMoved(engine::render::PadAxis::LeftY, 0.0f);
       }},
  };
  // Each round ends with a touch that shows the controls again, so every device in the list has to
  // hide them anew.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    c.use();
    runtime.Step();
    EXPECT_FALSE(Drawn(stick.Object()));
    EXPECT_TRUE(stick.IsActiveAndEnabled()) << "hidden from the screen only";
    // The mouse on where the stick was reaches the open view: it attacks and leaves the stick alone.
    router.PointerDown(-1, {150.0f, 100.0f}, engine::render::PointerButton::Primary,
                       engine::render::PointerSource::Mouse);
    runtime.Step();
    EXPECT_FLOAT_EQ(input.GetControlAxis("Joystick0", "Horizontal"), 0.0f);
    EXPECT_TRUE(input.GetButton("Fire1"));
    router.PointerUp(-1, {150.0f, 100.0f});

    // A finger brings them back and the same touch moves the stick.
    router.PointerDown(7, {150.0f, 100.0f});
    runtime.Step();
    EXPECT_TRUE(Drawn(stick.Object()));
    // The press itself deflects the stick, with no move needed: 150 is 50 past the centre, half of
    // the range. The touch goes to the stick even though it was hidden when the finger came down.
    EXPECT_FLOAT_EQ(input.GetControlAxis("Joystick0", "Horizontal"), 0.5f);
    EXPECT_FALSE(input.GetButton("Fire1"));
    router.PointerUp(7, {150.0f, 100.0f});
    // Runs a frame with the finger up, so the next case starts with the stick at rest.
    runtime.Step();
  }

  // The last device used was a finger, so the controls are up, and a value this small must not
  // count as using the controller.
  router.PadAxisMoved(engine::render::PadAxis::LeftX, 0.1f);  // a resting stick inside its dead zone
  runtime.Step();
  EXPECT_TRUE(Drawn(stick.Object())) << "a controller that is not used does not hide them";
}

TEST_F(InputRouting, NeverHidesTheOnScreenControlsFromEveryTouchAndAlwaysShowsThemToEveryDevice) {
  engine::ui::Canvas& canvas = Screen();
  engine::input::OnScreenStick& stick = Stick(canvas);
  runtime.Step();

  input.SetOnScreenControlsMode(engine::input::OnScreenControlsMode::Never);
  // The mode applies at once: no Step comes between setting it and this check.
  EXPECT_FALSE(Drawn(stick.Object()));
  router.PointerDown(7, {150.0f, 100.0f});
  runtime.Step();
  EXPECT_FALSE(Drawn(stick.Object()));
  EXPECT_FLOAT_EQ(input.GetControlAxis("Joystick0", "Horizontal"), 0.0f) << "the finger is on the open view";
  EXPECT_TRUE(input.GetButton("Fire1"));
  // The finger is lifted before the mode changes, so the held attack does not carry over into the
  // Always part.
  router.PointerUp(7, {150.0f, 100.0f});
  runtime.Step();

  input.SetOnScreenControlsMode(engine::input::OnScreenControlsMode::Always);
  // A key, a controller button and the mouse are each used in turn, any of which would hide the
  // controls outside this mode.
  router.Key(Key::W, true);
  router.PadButtonChanged(engine::render::PadButton::East, true);
  router.PointerDown(-1, {150.0f, 100.0f}, engine::render::PointerButton::Primary,
                     engine::render::PointerSource::Mouse);
  runtime.Step();
  EXPECT_TRUE(Drawn(stick.Object()));
  // As the stick is shown, it takes the mouse press at 150 for half deflection, and the press no
  // longer reaches the open view to attack.
  EXPECT_FLOAT_EQ(input.GetControlAxis("Joystick0", "Horizontal"), 0.5f) << "the mouse holds the stick";
  EXPECT_FALSE(input.GetButton("Fire1"));
}

}  // namespace
