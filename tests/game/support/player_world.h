#pragma once
// A level in code for the player and camera tests: the game's own content (layers, the knight prefab
// with its animator, the camera rig's components) on a floor with a wall and a ramp, in a runtime with
// input and a physics world, on the fixed 1/60 s frame of the game world.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/content/content_library.h"
#include "engine/content/registry.h"
#include "engine/input/input.h"
#include "engine/math/rotation.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "game/flow/level_manager.h"
#include "game/game_types.h"
#include "game/player/camera_collision.h"
#include "game/player/camera_controller.h"
#include "game/player/player_controller.h"
#include "game/support/game_registry.h"
#include "game/support/game_world.h"
#include "support/input_bindings.h"

namespace game::testing {

/// The game's content, loaded once for all tests of a program.
inline engine::content::ContentLibrary& GameContent() {
  static engine::content::ContentLibrary library(std::filesystem::path(ARENA_SOURCE_DIR) / "assets", GameRegistry());
  static const bool loaded = [] {
    auto errors = library.LoadAll();
    EXPECT_TRUE(errors.empty()) << "the game's content has errors";
    return true;
  }();
  (void)loaded;
  return library;
}

/// The modules a level needs, made before the game world's runtime so that they outlive it.
struct LevelModules {
  LevelModules() : physics(GameContent().Layers()) {}
  engine::input::Input input;
  engine::physics::PhysicsWorld physics;
};

class PlayerWorld : public ::testing::Test, protected LevelModules, protected GameWorld {
 protected:
  static constexpr int kGround = 8;
  static constexpr float kFrame = 1.0f / 60.0f;

  PlayerWorld() {
    input.UseTime(runtime.GetTime());
    input.UseBindings(arena_test::ShippedBindings());
    runtime.Provide(&input);
    physics.Install(runtime);
    scenes.Add("Level", [this](engine::Runtime& rt, engine::Scene& scene) { BuildLevel(rt, scene); });
  }

  /// Boots, enters the level as level index `levelID` and lets the brief go (the pause flag cleared).
  void Enter(int levelID = 0) {
    Boot();
    Frames(1);
    Manager().levelID = levelID;
    runtime.LoadScene("Level");
    Frames(2);
    ASSERT_EQ(runtime.ActiveScene().Name(), "Level");
    Manager().isPause = false;
  }

  engine::physics::BoxCollider& Box(engine::Scene& scene, std::string name, glm::vec3 center, glm::vec3 size) {
    engine::SceneObject& object = runtime.CreateObject(std::move(name), &scene);
    object.localPosition = center;
    object.layer = kGround;
    auto& box = object.AddComponent<engine::physics::BoxCollider>();
    box.size = size;
    return box;
  }

  /// Floor (top at y = 0), a wall across +x at x = 3, a ramp rising toward -x, the level manager with
  /// its two screens, the camera rig (`cameraPitch`, `cameraYaw`) and the knight at the origin facing +z.
  void BuildLevel(engine::Runtime& rt, engine::Scene& scene) {
    Box(scene, "Floor", {0.0f, -0.5f, 0.0f}, {40.0f, 1.0f, 40.0f});
    Box(scene, "Wall", {3.0f, 1.5f, 0.0f}, {1.0f, 3.0f, 20.0f});
    // A 20° ramp, 6 m long, rising toward -x from the floor at about x = -3.
    auto& ramp = Box(scene, "Ramp", {-4.82f, 0.53f, 0.0f}, {6.0f, 0.2f, 4.0f});
    ramp.Object().localRotation = glm::angleAxis(glm::radians(-20.0f), glm::vec3(0.0f, 0.0f, 1.0f));

    auto& managerObject = rt.CreateObject("LevelManager", &scene);
    auto& manager = managerObject.AddComponent<LevelManager>();
    manager.gameOverScreen = &rt.CreateObject("Game Over Screen", &scene);
    manager.levelCompleteScreen = &rt.CreateObject("Level Complete Screen", &scene);
    manager.gameOverScreen->SetActive(false);
    manager.levelCompleteScreen->SetActive(false);

    engine::SceneObject& rig = rt.CreateObject("Camera Rig", &scene);
    rig.tag = "GameCamera";
    rig.localRotation = engine::math::PitchYawRotation(cameraPitch, cameraYaw);
    rig.AddComponent<CameraController>();
    engine::SceneObject& camera = rt.CreateObject("Main Camera", &scene);
    camera.SetParent(&rig);
    camera.localPosition = {0.0f, 1.0f, -3.0f};
    camera.AddComponent<CameraCollision>();

    auto knight = GameContent().GetTemplate("prefabs/characters/knight.json");
    engine::SceneObject& character = knight->Build(rt, scene);
    character.localPosition = {0.0f, 0.0f, 0.0f};
    if (levelExtra) levelExtra(rt, scene);
  }

  engine::SceneObject& Character() { return *runtime.FindWithTag("Player"); }
  PlayerController& Player() { return *Character().GetComponent<PlayerController>(); }
  engine::SceneObject& Rig() { return *runtime.Find("Camera Rig"); }
  int Lines(const std::string& text) const { return capture.Count(text); }

  /// More of the level, built after the character.
  CodeScenes::Builder levelExtra;
  // The rig's authored orientation, degrees.
  float cameraPitch = 0.0f;
  float cameraYaw = 0.0f;
};

}  // namespace game::testing
