/*
 * Checks the frame rate readout: its smoothing, its label, its independence from the time scale
 * and its life as a single instance across scene loads. The fixture adds a readout and a label to
 * the start-up scene; each test boots the world itself and compares the label after a known number
 * of fixed-length frames.
 */
#include "game/ui/fps_display.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/text.h"
#include "game/support/game_world.h"

namespace game {
namespace {

using testing::GameWorld;

/// A readout placed in the start-up scene, as the game places it, with its label beside it.
class FrameRate : public ::testing::Test {
 protected:
  // Sets the builder without booting, since it has to be in place before Boot builds the start-up
  // scene. Both references stay empty until then.
  void SetUp() override {
    world.startupExtra = [this](engine::Runtime& runtime, engine::Scene& scene) {
      engine::SceneObject& object = runtime.CreateObject("FPS", &scene);
      label = object.AddComponent<engine::ui::Text>();
      readout = object.AddComponent<FPSDisplay>();
    };
  }

  GameWorld world;
  engine::Ref<engine::ui::Text> label;
  engine::Ref<FPSDisplay> readout;
};

TEST_F(FrameRate, TheFirstFrameReadsATenthOfTheFrameTimeThenTheReadingConverges) {
  struct Case {
    double frameSeconds;
    const char* first;
    const char* steady;
  };
  // The first reading is a tenth of the duration (ten times the rate); each frame closes a tenth of
  // the remaining gap.
  for (const Case& c :
       {Case{1.0 / 60.0, "1.7 ms (600 fps)", "16.7 ms (60 fps)"}, Case{0.02, "2.0 ms (500 fps)", "20.0 ms (50 fps)"},
        Case{0.1, "10.0 ms (100 fps)", "100.0 ms (10 fps)"}}) {
    // A fresh world for each frame length, so that the smoothing starts from zero again. At 1/60 s
    // the first reading is 16.67 / 10 = 1.7 ms, which is 600 fps; after 200 frames the gap left is
    // 0.9^200 of the frame time, far below the digits shown.
    GameWorld run;
    run.clock.SetStep(c.frameSeconds);
    engine::Ref<engine::ui::Text> text;
    run.startupExtra = [&text](engine::Runtime& runtime, engine::Scene& scene) {
      engine::SceneObject& object = runtime.CreateObject("FPS", &scene);
      text = object.AddComponent<engine::ui::Text>();
      object.AddComponent<FPSDisplay>();
    };
    run.Boot();
    run.Frames(1);
    EXPECT_EQ(text->text, c.first) << c.frameSeconds << " s frames";
    run.Frames(199);
    EXPECT_EQ(text->text, c.steady) << c.frameSeconds << " s frames";
  }
}

TEST_F(FrameRate, ItTakesTheLabelOnItsOwnObjectAndWritesItEveryFrame) {
  world.Boot();
  world.Frames(1);
  ASSERT_TRUE(readout);
  EXPECT_EQ(readout->fpsText.Get(), label.Get());
  const std::string first = label->text;
  world.Frames(1);
  // At 1/60 s the reading goes from 1.7 to 3.2 ms, so the shown digits differ.
  EXPECT_NE(label->text, first) << "the smoothed reading moves every frame";
}

// Rules out skipping the write when the reading hasn't changed: the text is the same as before,
// but the label no longer holds it.
TEST_F(FrameRate, ASteadyReadingStillPutsBackALabelChangedByOthers) {
  world.Boot();
  world.Frames(400);  // long settled on 16.7 ms
  const std::string steady = label->text;
  label->text = "overwritten";
  world.Frames(1);
  EXPECT_EQ(label->text, steady);
}

TEST_F(FrameRate, ItKeepsReadingRealTimeWhileTheGameIsStopped) {
  world.Boot();
  world.Frames(1);
  // Stopped after one frame, while the reading is still 1.7 ms. It has to climb to 16.7 ms on
  // unscaled time; scaled time would pull it towards zero.
  world.runtime.SetTimeScale(0.0f);
  world.Frames(200);
  EXPECT_EQ(label->text, "16.7 ms (60 fps)");
}

TEST_F(FrameRate, OneReadoutLivesAcrossSceneLoadsAndLaterCopiesRemoveThemselves) {
  world.scenes.Add("MainMenu", [](engine::Runtime& runtime, engine::Scene& scene) {
    engine::SceneObject& object = runtime.CreateObject("FPSCopy", &scene);
    object.AddComponent<engine::ui::Text>().text = "authored";
    object.AddComponent<FPSDisplay>();
  });
  world.Boot();
  world.Frames(1);
  ASSERT_EQ(FPSDisplay::instance.Get(), readout.Get());
  // The first load leaves the start-up scene, the second replaces a menu that already had its own
  // copy removed.
  for (int load = 0; load < 2; ++load) {
    world.runtime.LoadScene("MainMenu");
    world.Frames(2);
    EXPECT_EQ(world.runtime.Find("FPSCopy"), nullptr) << "load " << load;
    ASSERT_TRUE(readout) << "the first readout survives load " << load;
    EXPECT_EQ(&readout->Object().GetScene(), &world.runtime.PersistentScene());
    EXPECT_EQ(FPSDisplay::instance.Get(), readout.Get());
  }
  // Works because the reading is only a few frames old and still climbing; a settled one would
  // show the same text twice.
  const std::string before = label->text;
  world.Frames(1);
  EXPECT_NE(label->text, before) << "and keeps running";
}

}  // namespace
}  // namespace game
