// The HUD on the small level: the level label from the catalogue, the health bar's maximum a tenth of
// a second in, and the refresh routine keeping health and coins current every 0.01 s of game time.

#include "game/ui/hud.h"

#include <gtest/gtest.h>

#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/support/player_world.h"

namespace game {
namespace {

class HudTest : public testing::PlayerWorld {
 protected:
  HudTest() {
    levelExtra = [](engine::Runtime& rt, engine::Scene& scene) {
      rt.CreateObject("HealthSlider", &scene).AddComponent<engine::ui::Slider>();
      rt.CreateObject("LevelNumber", &scene).AddComponent<engine::ui::Text>();
      rt.CreateObject("CoinCountTxt", &scene).AddComponent<engine::ui::Text>();
      rt.CreateObject("HUD", &scene).AddComponent<HUD>();
    };
  }
  engine::ui::Slider& Slider() { return *runtime.Find("HealthSlider")->GetComponent<engine::ui::Slider>(); }
  std::string Label(const char* name) { return runtime.Find(name)->GetComponent<engine::ui::Text>()->text; }
};

TEST_F(HudTest, TheLevelLabelShowsTheCataloguesStringUnchanged) {
  levels->levels[1].levelNumber = "7";
  Enter(1);
  EXPECT_EQ(Label("LevelNumber"), "Level 7");
}

TEST_F(HudTest, TheBarsMaximumComesATenthOfASecondInAndTheRoutineKeepsHealthAndCoinsCurrent) {
  levels = testing::MakeLevels(3);
  Enter(2);  // 130 health
  // The HUD started in the last frame of entering; the call is due 0.1 s later, in the 6th frame after
  // it (floating-point time may put it one frame later).
  int frames = 0;
  while (Slider().maxValue != 130.0f && frames < 30) {
    Frames(1);
    ++frames;
  }
  EXPECT_GE(frames, 6);
  EXPECT_LE(frames, 7);
  Frames(1);  // the bar filled before the maximum arrived: the next refresh fills it
  EXPECT_EQ(Slider().Value(), 130.0f);

  Player().GotDamage(30.0f);
  Manager().coinCount = 4321;
  Frames(1);
  EXPECT_EQ(Slider().Value(), 100.0f);
  EXPECT_EQ(Label("CoinCountTxt"), "4321");
  // Once per frame at 60 frames per second: the 0.01 s wait ends at the next frame.
  const int before = Lines("Slider routine running");
  Frames(10);
  EXPECT_EQ(Lines("Slider routine running") - before, 10);
}

}  // namespace
}  // namespace game
