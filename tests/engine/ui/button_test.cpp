// Button: a click runs its actions only when the button is shown, enabled and interactable.

#include "engine/ui/button.h"

#include <gtest/gtest.h>

#include <string>

#include "ui_world.h"

namespace {

using engine::ui::Button;
using engine::ui::ClickRefusal;
using engine::ui::Describe;

// The button hangs under a panel, so a test can hide it directly or through its parent. The
// constructor's listener counts the clicks that get through.
class ButtonClick : public ui_test::UiWorld {
 protected:
  ButtonClick() : panel(runtime.CreateObject("panel")), button(runtime.CreateObject("button").AddComponent<Button>()) {
    button.Object().SetParent(&panel, false);
    button.onClick.AddListener([this] { ++clicks; });
  }

  engine::SceneObject& panel;
  Button& button;
  int clicks = 0;
};

TEST_F(ButtonClick, HelloAClickRunsAuthoredActionsThenListeners) {
  engine_test::Probe& menu = Spawn("menu");
  Take();  // its creation hooks
  // An action names a target object, a method and an argument, and the probe records the call as
  // "menu.Say play". The fixture's own listener was added before this action, yet the action still
  // has to run ahead of the test's listener.
  button.onClick.actions.push_back({&menu.Object(), "Say", std::string("play")});
  button.onClick.AddListener([&] { menu.Note("listener"); });
  EXPECT_TRUE(button.Click());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Only(Take(), "menu."), (engine_test::Journal{"menu.Say play", "menu.listener"}));
}

TEST_F(ButtonClick, RefusedClicksDoNothingAndSayWhy) {
  struct Case {
    const char* what;
    // The lambdas capture nothing so that they convert to this plain function pointer; the panel
    // and button therefore come in as arguments.
    void (*apply)(engine::SceneObject& panel, Button& button);
    ClickRefusal refusal;
    const char* reason;
  };
  const Case cases[] = {
      {"button hidden", [](engine::SceneObject&, Button& b) { b.Object().SetActive(false); }, ClickRefusal::Hidden,
       "hidden"},
      {"parent hidden", [](engine::SceneObject& p, Button&) { p.SetActive(false); }, ClickRefusal::Hidden, "hidden"},
      {"component disabled", [](engine::SceneObject&, Button& b) { b.SetEnabled(false); }, ClickRefusal::Disabled,
       "disabled"},
      {"not interactable", [](engine::SceneObject&, Button& b) { b.interactable = false; },
       ClickRefusal::NotInteractable, "not interactable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.apply(panel, button);
    EXPECT_EQ(button.Refusal(), c.refusal);
    EXPECT_STREQ(Describe(button.Refusal()), c.reason);
    EXPECT_FALSE(button.Click());
    // The counter is not reset between cases, so one click let through would fail the later cases
    // too.
    EXPECT_EQ(clicks, 0);
    // Back to a clickable button for the next case.
    panel.SetActive(true);
    button.Object().SetActive(true);
    button.SetEnabled(true);
    button.interactable = true;
    // Stops the test here, because a leftover refusal would blur the next case.
    ASSERT_EQ(button.Refusal(), ClickRefusal::None);
  }
  // Shows that the listener was still attached, so the zeros above came from the refusals.
  EXPECT_TRUE(button.Click());
  EXPECT_EQ(clicks, 1);
}

}  // namespace
