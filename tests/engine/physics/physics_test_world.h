#pragma once
// Test support for the physics module: a runtime with an installed physics world, stepped at one
// physics step per frame, a component that records trigger entries, and helpers that place colliders.

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "engine/core/layer_table.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/sphere_collider.h"

namespace physics_test {

// The layers of the tests' world; enemies never touch each other.
inline constexpr int kIgnoreRaycast = 2;
inline constexpr int kGround = 5;
inline constexpr int kPlayer = 6;
inline constexpr int kEnemy = 7;

inline engine::LayerTable TestLayers() {
  engine::LayerTable layers;
  layers.SetName(kIgnoreRaycast, "IgnoreRaycast");
  layers.SetName(kGround, "Ground");
  layers.SetName(kPlayer, "Player");
  layers.SetName(kEnemy, "Enemy");
  layers.SetIgnored(kEnemy, kEnemy);
  return layers;
}

/// Writes "<trigger object> <- <body object>" for every trigger entry its object hears.
class EntryRecorder : public engine::Component {
 public:
  explicit EntryRecorder(std::vector<std::string>& journal) : journal_(&journal) {}

 protected:
  void OnTriggerEntered(engine::Component& other) override {
    journal_->push_back(Object().name + " <- " + other.Object().name);
  }

 private:
  std::vector<std::string>* journal_;
};

inline void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Public, so that tables of cases can place colliders through a reference to the fixture.
class PhysicsTest : public ::testing::Test {
 public:
  PhysicsTest() {
    log.AddSink(capture);
    world.Install(runtime);
  }

  engine::SceneObject& Place(std::string name, const glm::vec3& position, int layer = 0) {
    engine::SceneObject& object = runtime.CreateObject(std::move(name));
    object.localPosition = position;
    object.layer = layer;
    return object;
  }
  engine::physics::BoxCollider& Box(std::string name, const glm::vec3& position, const glm::vec3& size, int layer = 0) {
    auto& box = Place(std::move(name), position, layer).AddComponent<engine::physics::BoxCollider>();
    box.size = size;
    return box;
  }
  engine::physics::SphereCollider& Sphere(std::string name, const glm::vec3& position, float radius, int layer = 0) {
    auto& sphere = Place(std::move(name), position, layer).AddComponent<engine::physics::SphereCollider>();
    sphere.radius = radius;
    return sphere;
  }
  /// A character 2 tall, 0.5 in radius, whose object stands at its feet (the capsule's middle is 1 up).
  engine::physics::CharacterController& Character(std::string name, const glm::vec3& feet, int layer = kPlayer) {
    auto& character = Place(std::move(name), feet, layer).AddComponent<engine::physics::CharacterController>();
    character.center = {0.0f, 1.0f, 0.0f};
    return character;
  }
  /// A level floor: its top at height `top`, 40 by 40.
  engine::physics::BoxCollider& Floor(float top = 0.0f) {
    return Box("Floor", {0.0f, top - 0.5f, 0.0f}, {40.0f, 1.0f, 40.0f}, kGround);
  }

  void Steps(int frames) {
    for (int i = 0; i < frames; ++i) runtime.Step();
  }
  int Errors() const { return capture.CountLevel(engine::LogLevel::Error); }

  std::vector<std::string> entries;
  engine::FixedStepClock clock{0.02};  // one physics step a frame
  engine::TestPlatform platform;
  engine::CaptureLogSink capture;
  engine::Log log;
  // Before the runtime: it outlives every Step and the objects' last hooks.
  engine::physics::PhysicsWorld world{TestLayers()};
  engine::Runtime runtime{{clock, platform, log, nullptr}};
};

}  // namespace physics_test
