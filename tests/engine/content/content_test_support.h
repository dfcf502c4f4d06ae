#pragma once
// Probe types, a temporary content folder and a runtime for the content module's tests.

#include <filesystem>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/content_library.h"
#include "engine/content/registry.h"
#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/object_template.h"
#include "engine/core/platform.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/runtime.h"
#include "support/temp_dir.h"

namespace content_test {

enum class ProbeMode { Walk, Run, Fly = 7 };

struct ProbeLevel {
  std::string label;
  int number = 0;
  bool unlock = false;
  std::vector<int> scores;
};

/// Never registered: authoring a field of this type is an error.
struct ProbeUnregistered {
  int value = 0;
};

class ProbeLevels : public engine::content::Asset {
 public:
  std::string title;
  std::vector<ProbeLevel> levels;
};

class ProbeBonusLevels : public ProbeLevels {
 public:
  int bonus = 0;
};

class ProbeOther : public engine::content::Asset {
 public:
  int value = 0;
  std::shared_ptr<ProbeLevels> levels;
  std::shared_ptr<const engine::ObjectTemplate> prefab;
};

/// Carries a field of every supported kind and counts its hooks.
class ProbeMover : public engine::Component {
 public:
  bool flag = false;
  int count = 0;
  float speed = 1.0f;
  double precise = 0.0;
  std::string label;
  ProbeMode mode = ProbeMode::Walk;
  glm::vec2 size{0.0f};
  glm::vec3 offset{0.0f};
  glm::vec4 color{1.0f};
  glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
  engine::Ref<engine::SceneObject> target;
  engine::Ref<ProbeMover> buddy;
  std::shared_ptr<ProbeLevels> levels;
  std::shared_ptr<const engine::ObjectTemplate> spawn;
  std::vector<engine::Ref<engine::SceneObject>> waypoints;
  std::vector<ProbeLevel> entries;
  std::vector<ProbeMode> modes;
  ProbeUnregistered unregistered;

  int created = 0;
  int enabledCalls = 0;
  bool buddyAtCreated = false;
  int hits = 0;
  int damage = 0;
  std::string renamed;
  int blinks = 0;

  void Hit() { ++hits; }
  void Damage(int amount) { damage += amount; }
  void Rename(std::string name) { renamed = std::move(name); }
  void Rename(int number) { renamed = "#" + std::to_string(number); }
  engine::Routine Blink();

 protected:
  void OnCreated() override {
    ++created;
    buddyAtCreated = static_cast<bool>(buddy);
  }
  void OnEnabled() override { ++enabledCalls; }
};

class ProbeTarget : public engine::Component {
 public:
  int health = 10;
};

/// Registers every probe type (components, records, assets, enum).
void RegisterProbes(engine::content::Registry& registry);

/// A content folder in the temporary directory, removed afterwards.
class TempContent {
 public:
  const std::filesystem::path& Root() const { return dir_.Path(); }
  /// Writes `text` to `relative` (creating folders).
  void Write(const std::string& relative, const std::string& text) const;
  void Remove(const std::string& relative) const;
  /// How errors name `relative`.
  std::string Display(const std::string& relative) const { return (Root() / relative).string(); }

 private:
  arena_test::TempDir dir_{"arena-content-test"};
};

/// A runtime with a fixed-step clock, a test platform and a captured log.
struct RuntimeHarness {
  /// `types`: the component types (null: the scene provider's).
  explicit RuntimeHarness(engine::SceneProvider* scenes, const engine::TypeTable* types = nullptr);

  engine::FixedStepClock clock;
  engine::TestPlatform platform;
  engine::CaptureLogSink sink;
  engine::Log log;
  engine::Runtime runtime;
};

/// Every line of `errors`, for failure messages.
std::string Describe(const std::vector<engine::content::ContentError>& errors);

/// The first object of the loaded scene named `name`, active or not.
engine::SceneObject* FindAny(const engine::Runtime& runtime, const std::string& name);

}  // namespace content_test
