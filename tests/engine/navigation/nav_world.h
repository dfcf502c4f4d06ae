#pragma once
// Test support for navigation: a runtime with a fixed 1/60 s frame and a navigation world installed,
// small levels built from boxes, and agents placed on them.

#include <gtest/gtest.h>

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_provider.h"
#include "engine/core/scene_object.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_box.h"
#include "engine/navigation/nav_mesh_settings.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/navigation/navigation_world.h"

namespace nav_test {

inline constexpr float kFrame = 1.0f / 60.0f;
/// The mesh lies up to two cell heights above the ground it was baked from: voxel tops round up, and the
/// height detail sits one cell above them.
inline const float kHeightTolerance = 2.5f * engine::navigation::NavMeshSettings{}.cellHeight;
/// The mesh's edges follow the geometry to whole cells, simplified within 1.3 cells.
inline const float kEdgeTolerance = 1.5f * engine::navigation::NavMeshSettings{}.cellSize;

/// Horizontal distance (the crowd works in the ground plane; heights follow the mesh).
inline float Flat(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

/// Scenes built in code, by name, in the order added.
class Scenes : public engine::SceneProvider {
 public:
  using Build = std::function<void(engine::Runtime&, engine::Scene&)>;
  void Add(std::string name, Build build) {
    list_.push_back(name);
    builds_.emplace_back(std::move(name), std::move(build));
  }
  const std::vector<std::string>& BuildList() const override { return list_; }
  std::string BuildScene(std::string_view name, engine::Runtime& runtime, engine::Scene& scene) override {
    for (auto& [sceneName, build] : builds_)
      if (sceneName == name) {
        build(runtime, scene);
        return {};
      }
    return "no such scene";
  }
  /// The runtime's component types: empty unless a test registers into it.
  const engine::TypeTable* Types() const override { return &types; }

  engine::TypeTable types;

 private:
  std::vector<std::string> list_;
  std::vector<std::pair<std::string, Build>> builds_;
};

class NavWorld : public ::testing::Test {
 protected:
  NavWorld() {
    log.AddSink(capture);
    navigation.Install(runtime);
  }

  /// A box of level geometry; walkable boxes are ground, the others only block.
  engine::navigation::NavMeshBox& Box(std::string name, glm::vec3 center, glm::vec3 size, bool walkable,
                                      engine::Scene* scene = nullptr) {
    auto& box = runtime.CreateObject(std::move(name), scene).AddComponent<engine::navigation::NavMeshBox>();
    box.Object().localPosition = center;
    box.size = size;
    box.walkable = walkable;
    return box;
  }
  /// A square floor `side` metres across, its top at y = 0, centred on the origin.
  void Floor(float side = 20.0f, engine::Scene* scene = nullptr) {
    Box("floor", {0.0f, -0.5f, 0.0f}, {side, 1.0f, side}, true, scene);
  }
  /// A wall 2 m high standing on the floor.
  void Wall(glm::vec3 center, glm::vec3 size) {
    Box("wall", {center.x, 1.0f, center.z}, {size.x, 2.0f, size.z}, false);
  }

  /// Bakes the boxes made so far through a surface and loads the mesh.
  engine::navigation::NavMeshSurface& Bake() {
    auto& surface = runtime.CreateObject("surface").AddComponent<engine::navigation::NavMeshSurface>();
    surface.Bake();
    EXPECT_EQ(surface.LastBake().error, "");
    return surface;
  }

  engine::navigation::NavMeshAgent& Agent(std::string name, glm::vec3 position, engine::Scene* scene = nullptr) {
    engine::SceneObject& object = runtime.CreateObject(std::move(name), scene);
    object.localPosition = position;
    return object.AddComponent<engine::navigation::NavMeshAgent>();
  }

  void Steps(int frames) {
    for (int i = 0; i < frames; ++i) runtime.Step();
  }
  /// Steps until `done` holds or `frames` have run; returns whether it held.
  template <class Done>
  bool StepUntil(Done done, int frames) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      runtime.Step();
    }
    return done();
  }

  int Errors() const { return capture.CountLevel(engine::LogLevel::Error); }
  int Warnings() const { return capture.CountLevel(engine::LogLevel::Warning); }

  // The world is declared before the runtime: agents leave it while the runtime tears the scene down.
  engine::CaptureLogSink capture;
  engine::Log log;
  engine::FixedStepClock clock{kFrame};
  engine::TestPlatform platform;
  Scenes scenes;
  engine::navigation::NavigationWorld navigation;
  engine::Runtime runtime{{clock, platform, log, &scenes}};
};

}  // namespace nav_test
