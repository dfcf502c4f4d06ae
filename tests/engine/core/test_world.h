#pragma once
// Test support for the core runtime: a probe component that writes every hook it receives into a
// shared journal, a scene provider that builds scenes from lambdas, and a fixture owning a runtime
// with a fixed 1/60 s frame so that every run is deterministic.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fmt/format.h>
#include <functional>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/core/routine.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/scene_provider.h"
#include "engine/core/type_table.h"

namespace engine_test {

/// Entries read "<label>.<what>", e.g. "hero.Created", "hero.TakeDamage 2.5".
using Journal = std::vector<std::string>;

/// A quarter turn about +y: +z becomes +x.
inline const glm::quat kQuarterTurnAboutY = glm::angleAxis(glm::half_pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f));

/// Component-wise within 1e-5.
inline void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

/// Writes its hooks, named methods and routine steps into a journal. `on` adds behaviour to a hook
/// (run after the hook was written), so a test can make one component act on others mid-frame.
class Probe : public engine::Component {
 public:
  using Action = std::function<void(Probe&)>;

  Probe(Journal& journal, std::string probeLabel) : label(std::move(probeLabel)), journal_(&journal) {}
  /// Copies the authored values; the runtime's copy of an object uses it through the type's clone.
  Probe(const Probe&) = default;

  std::string label;
  std::map<std::string, Action, std::less<>> on;
  /// Per-frame hooks (physics step, tick, late tick) are always counted; journalled only when set.
  bool journalFrames = true;
  int physicsSteps = 0;
  int ticks = 0;
  int lateTicks = 0;
  int bumps = 0;
  float health = 100.0f;
  engine::Ref<engine::SceneObject> target;

  void Note(std::string_view what) { journal_->push_back(label + "." + std::string(what)); }
  Journal& GetJournal() const { return *journal_; }

  // Methods callable by name (registered by RegisterProbeTypes).
  void Ping() { Note("Ping"); }
  /// Journals, then runs on["Signal"].
  void Signal() {
    Note("Signal");
    Run("Signal");
  }
  void Bump() { ++bumps; }  // journals nothing: for runs that must not allocate
  void TakeDamage(float amount) {
    health -= amount;
    Note(fmt::format("TakeDamage {}", amount));
  }
  void SetCount(int count) { Note(fmt::format("SetCount {}", count)); }
  void Say(std::string text) { Note("Say " + text); }
  void Toggle(bool value) { Note(value ? "Toggle true" : "Toggle false"); }
  void Aim(engine::SceneObject* object) { Note("Aim " + (object ? object->name : std::string("nothing"))); }
  void Follow(Probe* other) { Note("Follow " + (other ? other->label : std::string("nothing"))); }
  /// Goes through `target`: throws MissingReferenceError once the target is destroyed.
  void ReadTarget() { Note("ReadTarget " + target->name); }

  /// Journals "Blink <i>" after each of `times` waits of `seconds` game time.
  engine::Routine Blink(int times, float seconds) {
    Note("Blink start");
    for (int i = 1; i <= times; ++i) {
      co_await engine::WaitSeconds{seconds};
      Note(fmt::format("Blink {}", i));
    }
  }

 protected:
  void OnCreated() override { Hook("Created"); }
  void OnEnabled() override { Hook("Enabled"); }
  void OnFirstFrame() override { Hook("FirstFrame"); }
  void OnPhysicsStep() override {
    ++physicsSteps;
    Hook("PhysicsStep", true);
  }
  void OnTick() override {
    ++ticks;
    Hook("Tick", true);
  }
  void OnLateTick() override {
    ++lateTicks;
    Hook("LateTick", true);
  }
  void OnDisabled() override { Hook("Disabled"); }
  void OnDestroyed() override { Hook("Destroyed"); }
  void OnFocusChanged(bool hasFocus) override {
    Note(hasFocus ? "Focus true" : "Focus false");
    Run("FocusChanged");
  }
  void OnQuit() override { Hook("Quit"); }
  void OnTriggerEntered(engine::Component& other) override {
    Note("TriggerEntered " + other.Object().name);
    Run("TriggerEntered");
  }

 private:
  void Hook(std::string_view hook, bool perFrame = false) {
    if (!perFrame || journalFrames) Note(hook);
    Run(hook);
  }
  void Run(std::string_view hook) {
    if (auto it = on.find(hook); it != on.end()) {
      Action action = it->second;  // the action may replace itself in `on`
      action(*this);
    }
  }

  Journal* journal_;
};

/// Registered with a low execution order: its first frame and ticks come before ordinary probes'.
class EarlyProbe : public Probe {
 public:
  using Probe::Probe;
};

/// Registered with a high execution order.
class LateProbe : public Probe {
 public:
  using Probe::Probe;
};

/// A component type nobody registered: no methods, no routines, no clone.
class Unregistered : public engine::Component {};

constexpr int kEarlyOrder = -100;
constexpr int kLateOrder = 100;

template <class P>
void RegisterProbeType(engine::TypeTable& types, const char* name, int order) {
  engine::ComponentTypeInfo& info = types.Register(typeid(P), name);
  info.executionOrder = order;
  info.methods["Ping"] = engine::BindMethod(&Probe::Ping, "Ping");
  info.methods["Bump"] = engine::BindMethod(&Probe::Bump, "Bump");
  // A name too long for a string's inline buffer: calls by this name show whether names get copied.
  info.methods["BumpTheCounterOfThisProbe"] = engine::BindMethod(&Probe::Bump, "BumpTheCounterOfThisProbe");
  info.methods["Signal"] = engine::BindMethod(&Probe::Signal, "Signal");
  info.methods["TakeDamage"] = engine::BindMethod(&Probe::TakeDamage, "TakeDamage");
  info.methods["SetCount"] = engine::BindMethod(&Probe::SetCount, "SetCount");
  info.methods["Say"] = engine::BindMethod(&Probe::Say, "Say");
  info.methods["Toggle"] = engine::BindMethod(&Probe::Toggle, "Toggle");
  info.methods["Aim"] = engine::BindMethod(&Probe::Aim, "Aim");
  info.methods["Follow"] = engine::BindMethod(&Probe::Follow, "Follow");
  info.methods["ReadTarget"] = engine::BindMethod(&Probe::ReadTarget, "ReadTarget");
  info.routines["Blink"] = [](engine::Component& c) { return static_cast<Probe&>(c).Blink(2, 0.1f); };
  info.clone = [](const engine::Component& c) -> std::unique_ptr<engine::Component> {
    return std::make_unique<P>(static_cast<const P&>(c));
  };
}

inline void RegisterProbeTypes(engine::TypeTable& types) {
  RegisterProbeType<Probe>(types, "Probe", 0);
  RegisterProbeType<EarlyProbe>(types, "EarlyProbe", kEarlyOrder);
  RegisterProbeType<LateProbe>(types, "LateProbe", kLateOrder);
}

/// Scenes built in code: each name maps to a builder that creates the scene's objects with
/// runtime.CreateObject(name, &scene) and returns an empty string or what went wrong. Its type table
/// is the one a runtime given these scenes looks its components up in.
class TestScenes : public engine::SceneProvider {
 public:
  using Builder = std::function<std::string(engine::Runtime&, engine::Scene&)>;

  /// Appends a scene that always builds.
  void Add(std::string name, std::function<void(engine::Runtime&, engine::Scene&)> build) {
    AddBuilder(std::move(name), [build = std::move(build)](engine::Runtime& runtime, engine::Scene& scene) {
      build(runtime, scene);
      return std::string();
    });
  }
  /// Appends a scene whose builder decides whether it builds.
  void AddBuilder(std::string name, Builder build) {
    list_.push_back(name);
    builders_[std::move(name)] = std::move(build);
  }

  const std::vector<std::string>& BuildList() const override { return list_; }
  std::string BuildScene(std::string_view name, engine::Runtime& runtime, engine::Scene& scene) override {
    auto it = builders_.find(name);
    if (it == builders_.end()) return "no builder for it";
    ++builds;
    return it->second(runtime, scene);
  }

  const engine::TypeTable* Types() const override { return &types; }

  int builds = 0;
  engine::TypeTable types;

 private:
  std::vector<std::string> list_;
  std::map<std::string, Builder, std::less<>> builders_;
};

/// Owns a runtime with a 1/60 s frame clock, a test platform and a captured log.
class World : public ::testing::Test {
 protected:
  World() {
    RegisterProbeTypes(scenes.types);
    log.AddSink(capture);
  }

  template <class P = Probe>
  P& AddProbe(engine::SceneObject& object, std::string label) {
    return object.AddComponent<P>(journal, std::move(label));
  }
  /// A new object in the loaded scene with one probe labelled `label`.
  template <class P = Probe>
  P& Spawn(std::string label, engine::Scene* scene = nullptr) {
    return AddProbe<P>(runtime.CreateObject(label, scene), label);
  }
  void Steps(int frames) {
    for (int i = 0; i < frames; ++i) runtime.Step();
  }
  /// The journal so far; starts a new one.
  Journal Take() { return std::exchange(journal, {}); }
  /// The entries of `journal` that start with `prefix`.
  static Journal Only(const Journal& entries, std::string_view prefix) {
    Journal out;
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(out),
                 [&](const std::string& e) { return std::string_view(e).starts_with(prefix); });
    return out;
  }
  int Errors() const { return capture.CountLevel(engine::LogLevel::Error); }
  int Warnings() const { return capture.CountLevel(engine::LogLevel::Warning); }

  // Declared before the runtime: the runtime's destructor still runs destroyed hooks that journal.
  Journal journal;
  engine::FixedStepClock clock{1.0 / 60.0};
  engine::TestPlatform platform;
  engine::CaptureLogSink capture;
  engine::Log log;
  TestScenes scenes;
  engine::Runtime runtime{{clock, platform, log, &scenes}};
};

}  // namespace engine_test
