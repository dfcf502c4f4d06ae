// Clickable answers what ClickObject would do, for every kind of target, without clicking.

#include "engine/automation/click.h"

#include <gtest/gtest.h>

#include "automation_test_support.h"
#include "engine/ui/button.h"
#include "engine/ui/pointer_click_receiver.h"

namespace {

// Clickable's own answer serves as the expected value. When it is true, ClickObject must return an
// empty result and the count must reach 1; when it is false, the result must not be empty and the
// count must stay 0.
TEST(Clickable, AgreesWithClickObjectAndClicksNothing) {
  struct Case {
    const char* what;
    // A plain function pointer is enough, since the outer lambdas capture nothing. The count comes
    // in by reference so that the inner listener can still raise it after make has returned.
    void (*make)(engine::SceneObject& object, int& clicks);
  };
  const Case cases[] = {
      {"a button",
       [](engine::SceneObject& o, int& n) { o.AddComponent<engine::ui::Button>().onClick.AddListener([&n] { ++n; }); }},
      {"a button not interactable",
       [](engine::SceneObject& o, int& n) {
         auto& button = o.AddComponent<engine::ui::Button>();
         button.onClick.AddListener([&n] { ++n; });
         button.interactable = false;
       }},
      {"a hidden button",
       [](engine::SceneObject& o, int& n) {
         o.AddComponent<engine::ui::Button>().onClick.AddListener([&n] { ++n; });
         o.SetActive(false);
       }},
      {"a pointer-click receiver",
       [](engine::SceneObject& o, int& n) {
         o.AddComponent<engine::ui::PointerClickReceiver>().AddEntry([&n] { ++n; });
       }},
      {"a disabled receiver",
       [](engine::SceneObject& o, int& n) {
         auto& receiver = o.AddComponent<engine::ui::PointerClickReceiver>();
         receiver.AddEntry([&n] { ++n; });
         receiver.SetEnabled(false);
       }},
      {"neither", [](engine::SceneObject&, int&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new world for each case, so no object or listener carries over.
    automation_test::World world;
    engine::SceneObject& object = world.runtime.CreateObject("target");
    int clicks = 0;
    c.make(object, clicks);
    const bool clickable = engine::automation::Clickable(object);
    // Checked before ClickObject runs, so a count above 0 here can only come from Clickable.
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(engine::automation::ClickObject(object).empty(), clickable);
    EXPECT_EQ(clicks, clickable ? 1 : 0);
  }
}

}  // namespace
