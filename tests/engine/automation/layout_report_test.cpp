// `layout-check` in a script: one "[layout]" line per problem at the screen size of the moment, with
// the on-screen controls checked as touch targets beside the buttons.

#include "engine/automation/layout_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "automation_test_support.h"
#include "engine/automation/script_runner.h"
#include "engine/core/scene.h"
#include "engine/input/on_screen_control.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace {

using engine::automation::ScriptState;

/// A landscape screen: a small button, a small touch button, a stick half off the left edge, and a
/// touch button on a hidden panel.
class LayoutReport : public testing::Test {
 protected:
  LayoutReport() {
    world.scenes.Add("Level", [](engine::Runtime& runtime, engine::Scene& scene) {
      auto& root = runtime.CreateObject("Canvas", &scene);
      root.AddComponent<engine::ui::RectTransform>();
      root.AddComponent<engine::ui::Canvas>().referenceResolution = {1920.0f, 1080.0f};
      auto box = [&](const char* name, engine::SceneObject& parent, glm::vec2 corner, glm::vec2 size) -> auto& {
        auto& object = runtime.CreateObject(name, &scene);
        object.SetParent(&parent, false);
        auto& rect = object.AddComponent<engine::ui::RectTransform>();
        rect.anchorMin = rect.anchorMax = rect.pivot = {0.0f, 0.0f};
        rect.anchoredPosition = corner;
        rect.sizeDelta = size;
        return object;
      };
      box("Close", root, {1800, 960}, {40, 40}).AddComponent<engine::ui::Button>();
      box("Sprint", root, {1500, 100}, {60, 60}).AddComponent<engine::input::OnScreenButton>().controlName = "Sprint";
      box("Joystick", root, {-100, 100}, {300, 300}).AddComponent<engine::input::OnScreenStick>().controlName =
          "Joystick0";
      auto& pause = box("Pause Screen", root, {0, 0}, {1920, 1080});
      box("Attack", pause, {0, 0}, {10, 10}).AddComponent<engine::input::OnScreenButton>().controlName = "Attack";
      pause.SetActive(false);
    });
  }

  automation_test::World world;
};

TEST_F(LayoutReport, PrintsOneLinePerProblemAtTheScreenSizeOfTheMoment) {
  std::string error;
  auto script = engine::automation::ParseScript("screen 1920 1080\nlayout-check\nscreen 960 540\nlayout-check\n",
                                                "test.txt", error, nullptr, &world.input);
  ASSERT_TRUE(script) << error;
  ASSERT_TRUE(world.runtime.Boot());
  engine::automation::ScriptRunner runner(std::move(*script), world.runtime, world.input, world.probe);
  while (runner.BeforeFrame() == ScriptState::Running) world.runtime.Step();
  ASSERT_EQ(runner.State(), ScriptState::Finished);

  std::vector<std::string> lines;
  for (const auto& line : world.sink.lines)
    if (line.text.rfind("[layout] ", 0) == 0) lines.push_back(line.text);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "[layout] button \"Close\" is 40x40 px, under the touchable 98 px",
                       "[layout] touch button \"Sprint\" is 60x60 px, under the touchable 98 px",
                       "[layout] stick \"Joystick\" is partly off-screen",
                       // Half the size on a screen half as large: the minimum halves too, rounded up.
                       "[layout] button \"Close\" is 20x20 px, under the touchable 49 px",
                       "[layout] touch button \"Sprint\" is 30x30 px, under the touchable 49 px",
                       "[layout] stick \"Joystick\" is partly off-screen",
                   }));
  EXPECT_EQ(engine::automation::LayoutReport(world.runtime).size(), 3u);
}

}  // namespace
