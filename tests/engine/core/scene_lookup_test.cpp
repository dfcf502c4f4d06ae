/*
 * Holds look-ups that remember what they found against the runtime's own searches by name, tag and
 * component type. The fixture builds a small scene and keeps one look-up of each kind. The
 * parameterised test compares them after a first frame, applies one change, then compares straight
 * away and again after another frame, so both immediate and end-of-frame effects are covered. A
 * separate test runs one look-up on a bare runtime with no scenes.
 */
#include "engine/core/scene_lookup.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "test_world.h"

namespace engine_test {
namespace {

// Declared ahead because Change names the fixture in its function type, while the fixture takes
// Change as its parameter type.
class SceneLookupCase;

/// One change to the scenes after the look-ups have already looked once.
struct Change {
  const char* what;
  std::function<void(SceneLookupCase&, engine::Runtime&)> apply;
};

/// Two guards tagged "Enemy" in the loaded scene ("guard 1" has the late probe), a "boss" holding a
/// third guard as its child, and a scene "Camp" to load.
void PrintTo(const Change& change, std::ostream* out) { *out << change.what; }

class SceneLookupCase : public World, public ::testing::WithParamInterface<Change> {
 public:
  using World::journal;

 protected:
  SceneLookupCase() {
    scenes.Add("Start", [this](engine::Runtime& r, engine::Scene& s) {
      for (const char* label : {"guard 0", "guard 1"}) {
        engine::SceneObject& guard = r.CreateObject("guard", &s);
        guard.tag = "Enemy";
        // This is the scene's one LateProbe, so a search for it has a single answer until a change
        // adds another or removes it.
        if (std::string(label) == "guard 1") {
          AddProbe<LateProbe>(guard, label);
        } else {
          AddProbe(guard, label);
        }
      }
      engine::SceneObject& boss = r.CreateObject("boss", &s);
      // The escort shares the guards' name and tag but hangs under the boss, so switching the boss
      // off affects it without touching its own active flag.
      engine::SceneObject& escort = r.CreateObject("guard", &s);
      escort.tag = "Enemy";
      escort.SetParent(&boss, false);
    });
    scenes.Add("Camp", [this](engine::Runtime& r, engine::Scene& s) { AddProbe(r.CreateObject("tent", &s), "tent"); });
  }

  /// What the runtime's own look-ups find now, and what the look-ups below do.
  void ExpectSameAsRuntime() {
    const auto* named = byName.First(runtime);
    EXPECT_EQ(named ? named->object : nullptr, runtime.Find("guard"));
    const auto* tagged = byTag.First(runtime);
    EXPECT_EQ(tagged ? tagged->object : nullptr, runtime.FindWithTag("Enemy"));
    // Comparing whole vectors checks the order and number of the matches as well as which objects
    // they are.
    std::vector<engine::SceneObject*> all;
    byTag.ForEach(runtime, [&](const auto& match) { all.push_back(match.object); });
    EXPECT_EQ(all, runtime.FindAllWithTag("Enemy"));
    const auto* late = byComponent.First(runtime);
    EXPECT_EQ(late ? late->component : nullptr, runtime.FindComponent<LateProbe>());
    if (late) {
      EXPECT_EQ(late->object, &late->component->Object());
    }
  }

  engine::SceneLookup<> byName{engine::SceneLookup<>::Key::Name, "guard"};
  engine::SceneLookup<> byTag{engine::SceneLookup<>::Key::Tag, "Enemy"};
  engine::SceneLookup<LateProbe> byComponent{engine::SceneLookup<LateProbe>::Key::Component};
};

// The index counts the tagged objects as the runtime finds them at the moment of the call, so the
// same index may mean another guard after a change. An index past the end makes at() throw.
engine::SceneObject& Guard(engine::Runtime& runtime, int index) {
  return *runtime.FindAllWithTag("Enemy").at(static_cast<std::size_t>(index));
}

TEST_P(SceneLookupCase, FindsWhatTheRuntimeFindsAfterTheChange) {
  ASSERT_TRUE(runtime.Boot());
  runtime.Step();
  ExpectSameAsRuntime();  // the look-ups have collected their objects
  GetParam().apply(*this, runtime);
  SCOPED_TRACE(GetParam().what);
  ExpectSameAsRuntime();
  // Removals that were queued and the scene load take effect during this frame, so the look-ups
  // must now drop objects they had collected.
  runtime.Step();
  ExpectSameAsRuntime();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Changes, SceneLookupCase, ::testing::Values(
    Change{"nothing", [](SceneLookupCase&, engine::Runtime&) {}},
    Change{"the first guard switched off", [](SceneLookupCase&, engine::Runtime& r) { Guard(r, 0).SetActive(false); }},
    Change{"the first guard queued for removal", [](SceneLookupCase&, engine::Runtime& r) { r.Destroy(Guard(r, 0)); }},
    Change{"the guard with the probe queued for removal", [](SceneLookupCase&, engine::Runtime& r) { r.Destroy(Guard(r, 1)); }},
    Change{"the boss switched off", [](SceneLookupCase&, engine::Runtime& r) { r.Find("boss")->SetActive(false); }},
    Change{"both guards off, a new one made", [](SceneLookupCase&, engine::Runtime& r) {
      // Both guards are fetched before either is switched off, because that could shift the index
      // of the second.
      engine::SceneObject& first = Guard(r, 0);
      engine::SceneObject& second = Guard(r, 1);
      first.SetActive(false);
      second.SetActive(false);
      r.CreateObject("guard").tag = "Enemy";
    }},
    Change{"the probe added to the first guard", [](SceneLookupCase& w, engine::Runtime& r) {
      // Two objects now hold a LateProbe, so the look-up must agree with the runtime on which
      // comes first.
      Guard(r, 0).AddComponent<LateProbe>(w.journal, "late 0");
    }},
    Change{"the probe destroyed", [](SceneLookupCase&, engine::Runtime& r) { r.Destroy(*r.FindComponent<LateProbe>()); }},
    Change{"the first guard kept through a load", [](SceneLookupCase&, engine::Runtime& r) {
      r.DontDestroyOnLoad(Guard(r, 0));
      r.LoadScene("Camp");
    }}),
    [](const ::testing::TestParamInfo<Change>& param) { return "case" + std::to_string(param.index); });
// clang-format on

TEST(SceneLookup, HelloFindsOnlyActiveObjectsWithItsKey) {
  engine::FixedStepClock clock;
  engine::TestPlatform platform;
  engine::Log log;
  engine::Runtime runtime({clock, platform, log});
  engine::SceneLookup<> doors(engine::SceneLookup<>::Key::Name, "door");
  // Looking before the door exists makes the look-up remember an empty result, which it must give
  // up once the door is created.
  EXPECT_EQ(doors.First(runtime), nullptr);
  engine::SceneObject& door = runtime.CreateObject("door");
  ASSERT_NE(doors.First(runtime), nullptr);
  EXPECT_EQ(doors.First(runtime)->object, &door);
  door.SetActive(false);
  EXPECT_EQ(doors.First(runtime), nullptr);
}

}  // namespace
}  // namespace engine_test
