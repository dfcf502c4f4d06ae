// The camera rig and its camera on the small level: touchpad turns with the pitch clamped, the follow
// step, and the camera's dolly pulled in by walls and eased out when the way is clear.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/on_screen_control.h"
#include "game/player/camera_collision.h"
#include "game/player/camera_controller.h"
#include "game/support/player_world.h"

namespace game {
namespace {

using testing::PlayerWorld;

class CameraTest : public PlayerWorld {
 protected:
  CameraController& Rig() { return *PlayerWorld::Rig().GetComponent<CameraController>(); }
  engine::SceneObject& Camera() { return *runtime.Find("Main Camera"); }
  CameraCollision& Dolly() { return *Camera().GetComponent<CameraCollision>(); }
  engine::input::OnScreenTouchpad& Touchpad() {
    auto& pad = runtime.CreateObject("Touchpad0").AddComponent<engine::input::OnScreenTouchpad>();
    pad.controlName = "Touchpad0";
    return pad;
  }
};

TEST_F(CameraTest, TheTouchpadTurnsAtTwiceItsValueYawUnboundPitchClamped) {
  Enter();
  auto& pad = Touchpad();
  pad.SetValue({1.0f, 0.0f});
  Frames(120);
  // 2 × 150 degrees per second for 2 s: no wrapping.
  EXPECT_NEAR(Rig().Yaw(), 600.0f, 0.5f);
  pad.SetValue({0.0f, 1.0f});
  Frames(60);
  EXPECT_EQ(Rig().Pitch(), -Rig().clampAngle) << "positive vertical input tilts up until the clamp";
  pad.SetValue({0.0f, -1.0f});
  Frames(120);
  EXPECT_EQ(Rig().Pitch(), Rig().clampAngle);
  // The rig's forward axis follows pitch then yaw: (sin y cos p, -sin p, cos y cos p).
  const float p = glm::radians(Rig().Pitch()), y = glm::radians(Rig().Yaw());
  const glm::vec3 expected(std::sin(y) * std::cos(p), -std::sin(p), std::cos(y) * std::cos(p));
  EXPECT_NEAR(glm::distance(PlayerWorld::Rig().Forward(), expected), 0.0f, 1e-4f);
}

TEST_F(CameraTest, ASlightlyNegativeAuthoredPitchReadsAs350AndClampsToTheTopLimit) {
  cameraPitch = -10.0f;
  Enter();
  EXPECT_EQ(Rig().Pitch(), Rig().clampAngle);
}

TEST_F(CameraTest, TheRigClosesInAt120UnitsASecondAndSnapsWithinOneStep) {
  Enter();
  engine::SceneObject& target = *runtime.FindWithTag("CameraFollow");
  Frames(1);
  EXPECT_EQ(PlayerWorld::Rig().Position(), target.Position());
  Character().SetPosition(Character().Position() + glm::vec3(10.0f, 0.0f, 0.0f));
  Frames(1);
  EXPECT_NEAR(glm::distance(PlayerWorld::Rig().Position(), target.Position()), 8.0f, 0.01f);
  Frames(3);
  EXPECT_NEAR(glm::distance(PlayerWorld::Rig().Position(), target.Position()), 2.0f, 0.01f);
  Frames(1);
  EXPECT_EQ(PlayerWorld::Rig().Position(), target.Position()) << "within one step it snaps";
}

TEST_F(CameraTest, ClearWayEasesOutToMaxDistanceAndAWallPullsItToMinDistance) {
  Enter();
  const glm::vec3 dollyDir = glm::normalize(glm::vec3(0.0f, 1.0f, -3.0f));
  Frames(120);
  EXPECT_EQ(Dolly().distance, Dolly().maxDistance);
  EXPECT_NEAR(glm::distance(Camera().localPosition, dollyDir * Dolly().maxDistance), 0.0f, 1e-3f);

  // A wall right behind the character: the line from the pivot hits it about 1.5 m out, and
  // 0.09 of that is far under the minimum.
  engine::SceneObject& wall = runtime.CreateObject("Back Wall");
  wall.SetPosition(runtime.FindWithTag("CameraFollow")->Position() + glm::vec3(0.0f, 0.0f, -1.5f));
  wall.AddComponent<engine::physics::BoxCollider>().size = {6.0f, 6.0f, 0.2f};
  Frames(1);
  EXPECT_EQ(Dolly().distance, Dolly().minDistance);
  Frames(120);
  EXPECT_NEAR(glm::length(Camera().localPosition.Value()), Dolly().minDistance, 1e-3f);
}

TEST_F(CameraTest, ACameraAtThePivotStaysThere) {
  scenes.Add("AtPivot", [this](engine::Runtime& rt, engine::Scene& scene) {
    BuildLevel(rt, scene);
    engine::SceneObject& camera = rt.CreateObject("Pivot Camera", &scene);
    for (const auto& object : scene.Objects())
      if (object->name == "Camera Rig") camera.SetParent(object.get());
    camera.AddComponent<CameraCollision>();
  });
  Boot();
  Frames(1);
  runtime.LoadScene("AtPivot");
  Frames(30);
  EXPECT_EQ(runtime.Find("Pivot Camera")->localPosition, glm::vec3(0.0f));
}

}  // namespace
}  // namespace game
