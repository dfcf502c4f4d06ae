// The player character on a small level: start health by level, walking along the camera's heading,
// walls, the ramp, sprint and dash, attacks, damage and death, and the frames it sits out.

#include "game/player/player_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/particle_system.h"
#include "engine/input/on_screen_control.h"
#include "game/support/player_world.h"

namespace game {
namespace {

using testing::PlayerWorld;

class PlayerControllerTest : public PlayerWorld {
 protected:
  float SpeedParameter() { return Character().GetComponent<engine::animation::Animator>()->GetFloat("Speed"); }
  glm::vec3 Position() { return Character().Position(); }
  template <class T>
  T& Part(const std::string& name) {
    engine::SceneObject* part = runtime.Find(name);
    if (!part) throw std::runtime_error("the character has no " + name);
    return *part->GetComponent<T>();
  }
  /// Adds an on-screen control of type `T` named `name` to the level.
  template <class T>
  T& Control(const std::string& name) {
    auto& control = runtime.CreateObject(name).AddComponent<T>();
    control.controlName = name;
    return control;
  }
};

TEST_F(PlayerControllerTest, StartHealthGrowsWithTheLevelIndex) {
  levels = testing::MakeLevels(10);
  for (auto [levelID, health] : {std::pair{0, 100.0f}, {2, 130.0f}, {9, 235.0f}}) {
    Enter(levelID);
    EXPECT_EQ(Player().health, health) << "level index " << levelID;
    EXPECT_EQ(Player().maxHealth, health);
    EXPECT_EQ(Player().normalSpeed, Player().speed);
    runtime.LoadScene("Startup");
    Frames(2);
  }
}

TEST_F(PlayerControllerTest, WalksAlongTheCamerasHeadingAtWalkingSpeed) {
  cameraYaw = 180.0f;  // the camera looks along -z
  Enter();
  Frames(30);  // settle on the floor
  const glm::vec3 start = Position();
  input.SetAxis("Vertical", 1.0f);
  Frames(60);
  const glm::vec3 moved = Position() - start;
  EXPECT_NEAR(moved.z, -Player().normalSpeed, 0.1f);
  EXPECT_NEAR(moved.x, 0.0f, 0.01f);
  EXPECT_NEAR(SpeedParameter(), 1.0f, 0.02f);
  EXPECT_TRUE(Player().isGrounded);
  EXPECT_NEAR(Position().y, 0.0f, 0.1f) << "stands on the floor";
  // Facing where it walks, after the turn's smoothing.
  EXPECT_NEAR(glm::dot(Character().Forward(), glm::vec3(0.0f, 0.0f, -1.0f)), 1.0f, 1e-3f);
  EXPECT_EQ(Lines("Sprint now"), 0);

  input.SetAxis("Vertical", 0.0f);
  Frames(120);
  const glm::vec3 rest = Position();
  Frames(30);
  EXPECT_EQ(Position(), rest) << "no input, no drift";
  EXPECT_EQ(SpeedParameter(), 0.0f) << "snapped to 0 below 0.01";
}

TEST_F(PlayerControllerTest, AWallStopsItAndTheRampCarriesItUp) {
  cameraYaw = 90.0f;  // toward the wall at x = 3
  Enter();
  input.SetAxis("Vertical", 1.0f);
  Frames(120);
  EXPECT_LT(Position().x, 3.0f - 0.5f - 0.35f) << "not into the wall";
  EXPECT_GT(Position().x, 1.5f) << "reached it";

  Rig().GetComponent<CameraController>()->SetEnabled(false);
  Rig().SetRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(0.0f, 1.0f, 0.0f)));  // toward the ramp
  Frames(110);  // up to about x = -5, short of the ramp's top end
  EXPECT_LT(Position().x, -4.0f);
  // The ramp's top face meets the floor at x = -3.07 and rises 0.364 per metre toward -x.
  const float surface = (-Position().x - 3.07f) * std::tan(glm::radians(20.0f));
  EXPECT_NEAR(Position().y, surface, 0.15f) << "on the ramp";
  EXPECT_TRUE(Player().isGrounded);
}

TEST_F(PlayerControllerTest, KeyboardSprintRunsFromTheNextFrameAndLogsEachFrame) {
  cameraYaw = 180.0f;
  Enter();
  Frames(10);
  input.SetAxis("Vertical", 1.0f);
  input.SetButton("Sprint", true);
  Frames(1);
  EXPECT_EQ(Player().speed, Player().runSpeed);
  EXPECT_EQ(Lines("Sprint now"), 1);
  const float z = Position().z;
  Frames(60);
  EXPECT_NEAR(z - Position().z, Player().runSpeed, 0.1f);
  EXPECT_EQ(Lines("Sprint now"), 61);
  EXPECT_GT(SpeedParameter(), 1.2f);

  // At rest the keyboard button still sprints: both pulls act on "Speed".
  input.SetAxis("Vertical", 0.0f);
  Frames(1);
  EXPECT_EQ(Lines("Sprint now"), 62);
  input.SetButton("Sprint", false);
  Frames(1);
  EXPECT_EQ(Player().speed, Player().normalSpeed);
}

TEST_F(PlayerControllerTest, TheOnScreenSprintButtonSprintsOnlyWithTheStickDeflected) {
  Enter();
  Manager().controlsType = ControlsType::MOBILE;
  auto& stick = Control<engine::input::OnScreenStick>("Joystick0");
  auto& sprint = Control<engine::input::OnScreenButton>("Sprint");
  sprint.SetPressed(true);
  Frames(2);
  EXPECT_EQ(Lines("Sprint now"), 0);
  EXPECT_EQ(Player().speed, Player().normalSpeed);
  stick.SetValue({0.0f, 1.0f});
  Frames(2);
  EXPECT_EQ(Lines("Sprint now"), 2);
  EXPECT_EQ(Player().speed, Player().runSpeed);
}

TEST_F(PlayerControllerTest, SpaceDashesAlongTheFacingWithoutColliding) {
  cameraYaw = 90.0f;
  Enter();
  Character().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
  Character().SetPosition({2.0f, 0.0f, 0.0f});
  Frames(5);
  const glm::vec3 before = Position();
  input.SetKey(engine::input::Key::Space, true);
  Frames(1);
  EXPECT_EQ(Lines("Zodo SHould Dash"), 1);
  EXPECT_NEAR(Position().x - before.x, 50.0f * kFrame, 0.05f) << "into the wall: the dash does not collide";
  Frames(3);
  EXPECT_EQ(Lines("Zodo SHould Dash"), 1) << "once per press";
}

TEST_F(PlayerControllerTest, AnAttackPressDuringAnAttackEndsThatFrameEarly) {
  Enter();
  input.SetButton("Fire1", true);
  Frames(1);
  EXPECT_TRUE(Player().attacking);
  input.SetButton("Fire1", false);
  Frames(1);
  // Pressed again while the swing runs, with a dash on the same frame: the dash never comes.
  input.SetButton("Fire1", true);
  input.SetKey(engine::input::Key::Space, true);
  Frames(1);
  EXPECT_TRUE(Player().attacking);
  EXPECT_EQ(Lines("Zodo SHould Dash"), 0);
  // The swing's clip ends the attack through DisableAttackBox.
  input.SetButton("Fire1", false);
  Frames(90);
  EXPECT_FALSE(Player().attacking);
  EXPECT_EQ(Part<engine::AudioSource>("Attack Sound").PlayCount(), 1) << "the clip's hit event played the swing";
}

TEST_F(PlayerControllerTest, AnAttackOnAColliderWithoutABrainNamesItAndDrawsNoBlood) {
  Enter();
  engine::SceneObject& crate = runtime.CreateObject("Crate");
  crate.layer = 10;  // Enemy
  crate.SetPosition(runtime.Find("AttackPoint")->Position());
  crate.AddComponent<engine::physics::BoxCollider>();
  Player().EnableAttackBox();
  EXPECT_EQ(Lines("Name : Crate"), 1);
  EXPECT_EQ(Part<engine::ParticleSystem>("Blood").PlayCount(), 0);
  EXPECT_EQ(Part<engine::AudioSource>("Attack Sound").PlayCount(), 1);
}

TEST_F(PlayerControllerTest, AHitToExactlyZeroKillsOnceAndLaterHitsOnlyReplayTheSound) {
  Enter();
  Player().GotDamage(Player().health - 1.0f);
  EXPECT_EQ(Lines("Game Over"), 0);
  Player().GotDamage(1.0f);
  EXPECT_EQ(Player().health, 0.0f);
  EXPECT_EQ(Lines("Game Over"), 1);
  EXPECT_TRUE(Manager().isDead);
  Player().GotDamage(5.0f);
  EXPECT_EQ(Player().health, -5.0f) << "health is not clamped";
  EXPECT_EQ(Lines("Game Over"), 2);
  EXPECT_EQ(Part<engine::AudioSource>("Death Sound").PlayCount(), 2);
  Frames(60);
  Player().GotDamage(5.0f);  // a second later, while the game-over routine waits
  EXPECT_EQ(Part<engine::AudioSource>("Death Sound").PlayCount(), 3);
  Frames(61);
  engine::SceneObject* screen = runtime.Find("Game Over Screen");
  ASSERT_TRUE(screen != nullptr);
  // Put away, it stays away: no second game-over routine, started by a later hit, shows it again.
  screen->SetActive(false);
  Frames(180);
  EXPECT_FALSE(screen->ActiveSelf());
}

TEST_F(PlayerControllerTest, PausedOrDeadItSitsStillAndAtLevelEndItHangsInMidAir) {
  Enter();
  Frames(30);
  for (bool* flag : {&Manager().isPause, &Manager().isDead}) {
    *flag = true;
    const glm::vec3 before = Position();
    input.SetAxis("Vertical", 1.0f);
    Frames(30);
    EXPECT_EQ(Position(), before);
    input.SetAxis("Vertical", 0.0f);
    *flag = false;
  }
  Character().SetPosition({0.0f, 5.0f, 0.0f});
  Manager().levelComplete = true;
  input.SetAxis("Vertical", 1.0f);
  Frames(30);
  EXPECT_EQ(Position(), glm::vec3(0.0f, 5.0f, 0.0f));
  EXPECT_EQ(SpeedParameter(), 0.0f);
}

}  // namespace
}  // namespace game
