// Keyboard input: held keys, one-frame down and up edges, named buttons and axes from the bindings.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "engine/input/input.h"
#include "support/input_bindings.h"

namespace {

using engine::input::Input;
using engine::input::Key;

// The test moves the frame count by hand, so it decides which frame sees a change. The press made
// in frame 0 shows as down in frame 1 and no longer in frame 2; the release made in frame 2 shows
// as up in frame 3 and no longer in frame 4.
TEST(Input, EdgesHoldForTheOneFrameAfterTheChange) {
  engine::Time time;
  Input input(time);
  input.SetKey(Key::L, true);  // between frames 0 and 1
  time.frameCount = 1;
  EXPECT_TRUE(input.GetKey(Key::L));
  EXPECT_TRUE(input.GetKeyDown(Key::L));
  time.frameCount = 2;
  EXPECT_TRUE(input.GetKey(Key::L));
  EXPECT_FALSE(input.GetKeyDown(Key::L));
  input.SetKey(Key::L, false);
  time.frameCount = 3;
  EXPECT_FALSE(input.GetKey(Key::L));
  EXPECT_TRUE(input.GetKeyUp(Key::L));
  time.frameCount = 4;
  EXPECT_FALSE(input.GetKeyUp(Key::L));
}

// A button can be pressed through one of its keys or directly by name, and both ways give the same
// one-frame down edge.
TEST(Input, ButtonsReadTheirKeysOrADirectPress) {
  engine::Time time;
  Input input(time);
  input.UseBindings(arena_test::ShippedBindings());
  EXPECT_FALSE(input.GetButton("Sprint"));
  input.SetKey(Key::LeftShift, true);
  time.frameCount = 1;
  EXPECT_TRUE(input.GetButton("Sprint"));
  EXPECT_TRUE(input.GetButtonDown("Sprint"));
  // Pressed by name with no key of Fire1 held. The call is made in frame 1, so the edge is read in
  // frame 2. The result tells whether the name is bound.
  EXPECT_TRUE(input.SetButton("Fire1", true));
  time.frameCount = 2;
  EXPECT_TRUE(input.GetButtonDown("Fire1"));
  // An unbound name is refused and leaves nothing behind that a later read could find.
  EXPECT_FALSE(input.SetButton("Fire9", true));
  EXPECT_FALSE(input.GetButton("Fire9"));
}

// An axis is its held value plus 1 for its positive keys and minus 1 for its negative keys, and
// the sum is limited to -1 to 1. Nothing here advances the frame: axes answer from the present
// state.
TEST(Input, AxesAddHeldValuesAndKeysWithinOne) {
  engine::Time time;
  Input input(time);
  input.UseBindings(arena_test::ShippedBindings());
  EXPECT_TRUE(input.SetAxis("Vertical", 0.5f));
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 0.5f);
  // 0.5 held plus 1 for W makes 1.5, which is cut to 1.
  input.SetKey(Key::W, true);
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 1.0f);
  // W and the down arrow cancel, so 0.5 + 1 - 1 leaves 0.5. Limiting the value before all the keys
  // are counted would give 1 - 1 = 0 instead.
  input.SetKey(Key::DownArrow, true);
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 0.5f);
  input.SetKey(Key::A, true);
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), -1.0f);
  // W and the down arrow would cancel anyway, so the zero read next shows that the value held
  // through SetAxis is dropped too.
  input.ReleaseAll();
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 0.0f);
  EXPECT_FLOAT_EQ(input.GetAxis("Nowhere"), 0.0f);
}

// Names and keys come from the table alone. The test first asks without bindings, then with a
// small table that moves Fire1 and Vertical to other keys.
TEST(Input, ABindingTableReadFromJsonDecidesTheNamesAndTheirKeys) {
  engine::Time time;
  Input input(time);
  EXPECT_FALSE(input.IsButtonName("Fire1")) << "no bindings, no names";
  EXPECT_FALSE(input.SetAxis("Vertical", 1.0f));
  // The lower-case "k" must resolve to the same key as "K"; the last check of this test depends on
  // it.
  input.UseBindings(arena_test::ReadBindings(nlohmann::json::parse(R"({
    "type": "InputBindings",
    "axes": [ { "name": "Vertical", "positiveKeys": ["I"], "negativeKeys": ["k"] } ],
    "buttons": [ { "name": "Fire1", "keys": ["Return", "F"] } ]
  })")));
  EXPECT_TRUE(input.IsButtonName("Fire1"));
  EXPECT_FALSE(input.IsButtonName("Sprint"));
  EXPECT_TRUE(input.IsAxisName("Vertical"));
  EXPECT_FALSE(input.IsAxisName("Horizontal"));

  // In the shipped bindings these two keys work Fire1 and Vertical. Under this table neither may
  // reach them.
  input.SetKey(Key::LeftControl, true);
  input.SetKey(Key::W, true);
  time.frameCount = 1;
  EXPECT_FALSE(input.GetButton("Fire1")) << "the key it had before the data moved it";
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 0.0f);
  // F is the second key listed for Fire1, so this also shows that a key other than the first
  // presses the button.
  input.SetKey(Key::F, true);
  input.SetKey(Key::I, true);
  time.frameCount = 2;
  EXPECT_TRUE(input.GetButtonDown("Fire1"));
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 1.0f);
  input.SetKey(Key::I, false);
  input.SetKey(Key::K, true);
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), -1.0f);
}

// Only names and table sizes are asked for, so the input needs no clock here.
TEST(Input, TheShippedBindingsNameTheGamesButtonsAndAxes) {
  Input input;
  input.UseBindings(arena_test::ShippedBindings());
  for (const char* name : {"Fire1", "Sprint", "Jump", "Cancel", "Submit"})
    EXPECT_TRUE(input.IsButtonName(name)) << name;
  for (const char* name : {"Horizontal", "Vertical"}) EXPECT_TRUE(input.IsAxisName(name)) << name;
  // Buttons and axes are named separately: a name bound as one is not found as the other.
  EXPECT_FALSE(input.IsButtonName("Vertical"));
  EXPECT_FALSE(input.IsAxisName("Fire1"));
  // With the five button names and two axis names checked above, the sizes make a binding added to
  // the shipped table fail here until this test is brought up to date.
  EXPECT_EQ(input.Bindings().buttons.size(), 5u);
  EXPECT_EQ(input.Bindings().axes.size(), 2u);
}

// The handler is called from the change itself and not from a frame: the frame count stays 0
// throughout. Three presses should be heard: Escape, Escape again after its release, and Start.
TEST(Input, EachPressOfAPauseKeyOrControllerButtonCallsThePauseHandler) {
  engine::Time time;
  Input input(time);
  input.UseBindings(arena_test::ShippedBindings());  // Escape and the controller's Start
  std::vector<engine::input::PauseSource> heard;
  // The handler keeps a reference to the local list, so it must not be called once that list is
  // gone.
  input.SetPauseHandler([&](engine::input::PauseSource source) { heard.push_back(source); });
  input.SetKey(Key::Escape, true);
  input.SetKey(Key::Escape, true);  // still held: no second press
  // Space is not a pause key, and South, further down, is not a pause button. Neither may add to
  // the list.
  input.SetKey(Key::Space, true);
  input.SetKey(Key::Escape, false);
  input.SetKey(Key::Escape, true);
  input.SetPadButton(engine::input::PadButton::Start, true);
  input.SetPadButton(engine::input::PadButton::Start, false);
  input.SetPadButton(engine::input::PadButton::South, true);
  using engine::input::PauseSource;
  EXPECT_EQ(heard, (std::vector<PauseSource>{PauseSource::Key, PauseSource::Key, PauseSource::PadButton}));
  // A null handler turns the calls off. Escape is released first so that the next line is a real
  // press, and the count still stays at 3.
  input.SetPauseHandler(nullptr);
  input.SetKey(Key::Escape, false);
  input.SetKey(Key::Escape, true);
  EXPECT_EQ(heard.size(), 3u);
}

// Walks the enumerators from 0 up to Count, so a key added without a name that reads back to it
// fails here with its number. This relies on the values having no gaps.
TEST(Input, KeyNamesRoundTrip) {
  for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
    const Key key = static_cast<Key>(k);
    EXPECT_EQ(engine::input::KeyFromName(engine::input::KeyName(key)), key) << k;
  }
  // Names are read without regard to case, and an unknown one gives an empty result instead of
  // some default key.
  EXPECT_EQ(engine::input::KeyFromName("l"), Key::L);
  EXPECT_FALSE(engine::input::KeyFromName("Banana"));
}

}  // namespace

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/core/runtime.h"
#include "engine/input/on_screen_control.h"

namespace {

// Deactivating the object must take the stick out of the input and let it go. Otherwise a finger
// lifted while the stick is hidden would leave the axis pushed.
TEST(OnScreenControls, AHiddenControlReadsNothingAndIsReleased) {
  engine::FixedStepClock clock(1.0 / 60.0);
  engine::TestPlatform platform;
  engine::Log log;
  engine::input::Input input;  // outlives the runtime, whose last objects may still reach it
  engine::Runtime runtime({clock, platform, log, nullptr});
  input.UseTime(runtime.GetTime());
  // Nothing else in this test connects the stick with this input, so this call is what lets
  // FindControl reach it.
  runtime.Provide(&input);
  auto& object = runtime.CreateObject("Stick");
  auto& stick = object.AddComponent<engine::input::OnScreenStick>();
  stick.controlName = "Joystick0";
  stick.movementRange = 50.0f;
  // The axis is the offset over the movement range: 25 / 50 = 0.5.
  stick.SetFingerOffset({0.0f, 25.0f});
  EXPECT_FLOAT_EQ(input.GetControlAxis("Joystick0", "Vertical"), 0.5f);
  EXPECT_EQ(input.FindControl("Joystick0"), &stick);

  object.SetActive(false);
  EXPECT_FLOAT_EQ(input.GetControlAxis("Joystick0", "Vertical"), 0.0f);
  EXPECT_EQ(input.FindControl("Joystick0"), nullptr);
  // The stick is found again under its name, but it starts from rest: the 0.5 from before it was
  // hidden must not come back.
  object.SetActive(true);
  EXPECT_FLOAT_EQ(input.GetControlAxis("Joystick0", "Vertical"), 0.0f);  // let go when hidden
  EXPECT_EQ(input.FindControl("Joystick0"), &stick);
}

// Runs through the three modes with each of the four devices and with none used yet, 15 cases in
// all. Only Automatic looks at the device.
TEST(OnScreenControls, TheModeAndTheLastDeviceDecideWhetherTheScreenShowsThem) {
  using engine::input::InputDevice;
  using Mode = engine::input::OnScreenControlsMode;
  struct Case {
    Mode mode;
    std::optional<InputDevice> last;
    bool shown;
  };
  const Case cases[] = {
      {Mode::Automatic, std::nullopt, true},  // nothing used yet: a phone shows them from the start
      {Mode::Automatic, InputDevice::Touch, true},
      {Mode::Automatic, InputDevice::Keyboard, false},
      {Mode::Automatic, InputDevice::Mouse, false},
      {Mode::Automatic, InputDevice::Controller, false},
      {Mode::Always, std::nullopt, true},
      {Mode::Always, InputDevice::Touch, true},
      {Mode::Always, InputDevice::Keyboard, true},
      {Mode::Always, InputDevice::Mouse, true},
      {Mode::Always, InputDevice::Controller, true},
      {Mode::Never, std::nullopt, false},
      {Mode::Never, InputDevice::Touch, false},
      {Mode::Never, InputDevice::Keyboard, false},
      {Mode::Never, InputDevice::Mouse, false},
      {Mode::Never, InputDevice::Controller, false},
  };
  for (const Case& c : cases) {
    // A new input for each case, because the last device noted would otherwise carry over into the
    // cases that expect none.
    Input input;
    EXPECT_EQ(input.GetOnScreenControlsMode(), Mode::Automatic) << "the default";
    input.SetOnScreenControlsMode(c.mode);
    if (c.last) input.NoteDevice(*c.last);
    EXPECT_EQ(input.LastDevice(), c.last);
    // In the failure message, -1 stands for no device used.
    EXPECT_EQ(input.OnScreenControlsShown(), c.shown)
        << "mode " << static_cast<int>(c.mode) << ", last device " << (c.last ? static_cast<int>(*c.last) : -1);
  }
}

// Hiding by device concerns only what is drawn. The component stays enabled and its presses still
// count, unlike a control whose object is inactive.
TEST(OnScreenControls, HiddenFromTheScreenTheyStayEnabledAndKeepAnswering) {
  engine::FixedStepClock clock(1.0 / 60.0);
  engine::TestPlatform platform;
  engine::Log log;
  engine::input::Input input;
  engine::Runtime runtime({clock, platform, log, nullptr});
  input.UseTime(runtime.GetTime());
  runtime.Provide(&input);
  auto& object = runtime.CreateObject("Attack Button");
  auto& button = object.AddComponent<engine::input::OnScreenButton>();
  button.controlName = "Attack";
  auto& plain = runtime.CreateObject("Label");
  EXPECT_TRUE(button.OnScreen());
  EXPECT_FALSE(input.HidesFromScreen(object));

  // In the default mode a keyboard as the last device takes the controls off the screen.
  input.NoteDevice(engine::input::InputDevice::Keyboard);
  EXPECT_FALSE(button.OnScreen());
  EXPECT_TRUE(input.HidesFromScreen(object));
  EXPECT_FALSE(input.HidesFromScreen(plain)) << "only on-screen controls hide";
  EXPECT_TRUE(button.IsActiveAndEnabled());
  button.SetPressed(true);  // the autoplay bot presses it as before
  EXPECT_TRUE(input.GetControlButton("Attack"));

  input.NoteDevice(engine::input::InputDevice::Touch);
  EXPECT_TRUE(button.OnScreen());
  // Touch has just brought the button back, so only the inactive object can be the reason it is
  // off the screen now.
  object.SetActive(false);
  EXPECT_FALSE(button.OnScreen()) << "an inactive control is not on screen whatever the device";
}

}  // namespace
