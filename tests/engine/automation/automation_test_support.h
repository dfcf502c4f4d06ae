#pragma once
// A small world for the automation tests: a registry with one probe component, scenes built in code,
// a runtime on a fixed 1/60 s clock with input, and an probe.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/automation/game_probe.h"
#include "engine/content/registry.h"
#include "engine/core/action_list.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_provider.h"
#include "engine/input/input.h"

namespace automation_test {

enum class GaugeMode { Idle, Busy = 3 };

struct GaugeEntry {
  std::string label;
  int score = 0;
};

/// Carries fields of most kinds, counts calls and watches the L key.
class Gauge : public engine::Component {
 public:
  int count = 0;
  float speed = 1.5f;
  std::string label = "gauge";
  GaugeMode mode = GaugeMode::Idle;
  glm::vec3 offset{1.0f, 2.0f, 3.0f};
  glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
  engine::Ref<engine::SceneObject> target;
  std::vector<GaugeEntry> entries;
  engine::ActionList onDone;

  int pings = 0;
  int lHeldFrames = 0;
  int lDowns = 0;
  float lastHorizontal = 0.0f;
  float lastStickVertical = 0.0f;
  float lastPadHorizontal = 0.0f;
  int attackDowns = 0;
  int attackHeldFrames = 0;

  void Ping() { ++pings; }
  void Add(int n) { count += n; }

 protected:
  void OnTick() override;
};

void RegisterGauge(engine::content::Registry& registry);

/// Scenes made by functions, in build-list order.
class CodeScenes : public engine::SceneProvider {
 public:
  using Builder = std::function<void(engine::Runtime&, engine::Scene&)>;
  void Add(std::string name, Builder builder);
  const std::vector<std::string>& BuildList() const override { return names_; }
  std::string BuildScene(std::string_view name, engine::Runtime& runtime, engine::Scene& scene) override;

 private:
  std::vector<std::string> names_;
  std::map<std::string, Builder, std::less<>> builders_;
};

struct World {
  World();

  engine::content::Registry registry;
  CodeScenes scenes;
  engine::FixedStepClock clock{1.0 / 60.0};
  engine::TestPlatform platform;
  engine::CaptureLogSink sink;
  engine::Log log;
  engine::input::Input input;  // outlives the runtime, whose last objects may still reach it
  engine::Runtime runtime{{clock, platform, log, &scenes, &registry.Types()}};
  engine::automation::GameProbe probe{runtime, registry, nullptr};
};

}  // namespace automation_test
