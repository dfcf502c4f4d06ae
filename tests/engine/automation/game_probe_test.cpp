// The game probe: reflected fields and poses as JSON, and fields set by name as content would set them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "automation_test_support.h"
#include "engine/core/scene_object.h"
#include "engine/math/euler.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"

namespace {

using automation_test::Gauge;
using automation_test::World;
using testing::ElementsAre;
using testing::HasSubstr;

// Boots a world with one scene and steps it once, then looks up the built object and its gauge.
// The tests share this starting state: Dial is active with a Gauge, and Spare is switched off and
// has no component until a test adds one.
class GameProbe : public testing::Test {
 protected:
  GameProbe() {
    world.scenes.Add("Main", [](engine::Runtime& runtime, engine::Scene& scene) {
      auto& built = runtime.CreateObject("Dial", &scene);
      built.localPosition = {1.0f, 2.0f, 3.0f};
      built.localRotation = engine::math::FromEulerDegrees({0.0f, 90.0f, 0.0f});
      built.tag = "Player";
      built.layer = 8;
      auto& meter = built.AddComponent<Gauge>();
      // Busy and the entry below differ from Gauge's defaults, Idle and an empty list, so a probe
      // that reported defaults would fail the tests.
      meter.mode = automation_test::GaugeMode::Busy;
      meter.entries = {{"first", 3}};
      auto& spare = runtime.CreateObject("Spare", &scene);
      spare.SetActive(false);
      meter.target = &spare;
      // Links the gauge to Spare a second way, through an action with a method name and an
      // argument, so the JSON of an action list can be checked as well as that of a plain
      // reference.
      meter.onDone.actions.push_back({&spare, "Ping", 4});
    });
    // An EXPECT, because the ASSERT macros return from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(world.runtime.Boot());
    world.runtime.Step();
    dial = world.probe.FindObject("Dial");
    gauge = dial->GetComponent<Gauge>();
  }

  World world;
  engine::SceneObject* dial = nullptr;
  Gauge* gauge = nullptr;
};

TEST_F(GameProbe, HelloFieldsAndPoseReadAsJson) {
  auto lines = world.probe.ObjectLines(*dial);
  // One line for the transform and one for the Gauge. The test stops here on any other count,
  // since both lines are indexed below.
  ASSERT_EQ(lines.size(), 2u);
  // The JSON starts right after the fixed prefix, so cutting off the prefix by its length leaves
  // text that parses.
  auto transform = nlohmann::json::parse(lines[0].substr(std::string("[inspect] Dial Transform ").size()));
  EXPECT_EQ(transform["position"], nlohmann::json({1.0, 2.0, 3.0}));
  // Index 1 is the turn about Y in degrees. It gets a tolerance because the 90 set in the fixture
  // has been through a quaternion and back.
  EXPECT_NEAR(transform["rotation"][1].get<double>(), 90.0, 1e-3);
  EXPECT_EQ(transform["tag"], "Player");
  EXPECT_EQ(transform["layer"], 8);
  EXPECT_EQ(transform["activeInHierarchy"], true);

  ASSERT_THAT(lines[1], testing::StartsWith("[inspect] Dial Gauge {"));
  auto fields = nlohmann::json::parse(lines[1].substr(std::string("[inspect] Dial Gauge ").size()));
  EXPECT_EQ(fields["count"], 0);
  EXPECT_EQ(fields["mode"], "Busy");
  EXPECT_EQ(fields["offset"], nlohmann::json({1.0, 2.0, 3.0}));
  EXPECT_EQ(fields["target"], "Spare");
  EXPECT_EQ(fields["entries"], nlohmann::json::parse(R"([{"label": "first", "score": 3}])"));
  EXPECT_EQ(fields["onDone"], nlohmann::json::parse(R"([{"target": "Spare", "method": "Ping", "argument": 4}])"));
  // Not a registered field: the LiveState callback in RegisterGauge adds it beside the fields.
  EXPECT_EQ(fields["pings"], 0);  // live state
  EXPECT_EQ(fields["enabled"], true);
}

TEST_F(GameProbe, WidgetsShowWhatAPlayerSeesNow) {
  auto& bar = world.runtime.CreateObject("Bar");
  auto& slider = bar.AddComponent<engine::ui::Slider>();
  slider.maxValue = 100.0f;
  // With a maximum of 100, the probe must report 100 and not the stored 250.
  slider.value = 250.0f;  // written past the range: drawn full
  // Spare is inactive, so its button must read as neither shown nor clickable.
  auto& button = world.probe.FindObject("Spare")->AddComponent<engine::ui::Button>();
  (void)button;
  auto sliderFields = world.probe.Fields(slider);
  EXPECT_EQ(sliderFields["value"], 100.0);
  EXPECT_EQ(sliderFields["shown"], true);
  // The type name narrows the output to the Button line, leaving out the transform.
  auto buttonLines = world.probe.ObjectLines(*world.probe.FindObject("Spare"), "Button");
  ASSERT_EQ(buttonLines.size(), 1u);
  EXPECT_THAT(buttonLines[0], HasSubstr("\"shown\":false"));
  EXPECT_THAT(buttonLines[0], HasSubstr("\"clickable\":false"));
}

TEST_F(GameProbe, FindPrefersActiveObjectsAndStillFindsHiddenOnes) {
  EXPECT_EQ(world.probe.FindObject("Spare")->name, "Spare");
  EXPECT_EQ(world.probe.FindObject("Nobody"), nullptr);
  // Spare is missing from the list although FindObject returns it by name.
  EXPECT_THAT(world.probe.ListLines(), ElementsAre("[list] Dial Gauge"));
  EXPECT_THAT(world.probe.ListLines("Nope"), testing::IsEmpty());
}

TEST_F(GameProbe, SetAppliesAValueAsContentWould) {
  EXPECT_EQ(world.probe.SetField(*dial, "Gauge", "count", 1000), "");
  EXPECT_EQ(world.probe.SetField(*dial, "Gauge", "mode", "Idle"), "");
  // The leading # refers to an object by its id; the gauge pointed at Spare until now.
  EXPECT_EQ(world.probe.SetField(*dial, "Gauge", "target", "#Dial"), "");
  // The list is replaced, not appended to: it held one entry with score 3 and must now hold one
  // with score 9.
  EXPECT_EQ(world.probe.SetField(*dial, "Gauge", "entries", nlohmann::json::parse(R"([{"score": 9}])")), "");
  EXPECT_EQ(gauge->count, 1000);
  EXPECT_EQ(gauge->mode, automation_test::GaugeMode::Idle);
  EXPECT_EQ(gauge->target.Get(), dial);
  ASSERT_EQ(gauge->entries.size(), 1u);
  EXPECT_EQ(gauge->entries[0].score, 9);
}

TEST_F(GameProbe, ABadSetSaysWhyAndChangesNothing) {
  // Neither the default 0 nor a value tried below, so a reset and a wrong write would both show.
  gauge->count = 5;
  struct Case {
    std::string type, field;
    nlohmann::json value;
    // Only a part of the returned message, matched as a substring.
    std::string message;
  } cases[] = {
      {"Gauge", "count", "many", "expected an integer"},
      {"Gauge", "count", 1.5, "expected an integer"},
      {"Gauge", "cont", 1, "Gauge has no field 'cont'"},
      {"Dial", "count", 1, "no component type 'Dial'"},
      {"Gauge", "mode", "Asleep", "GaugeMode has no value 'Asleep'"},
      {"Gauge", "target", "#Ghost", "no object with id 'Ghost'"},
      {"Gauge", "entries", nlohmann::json::parse(R"([{"score": 1}, {"scor": 2}])"), "GaugeEntry has no field 'scor'"},
  };
  // All cases run against the same gauge, and the checks after the loop prove that none of them
  // left a trace. The last case matters most: its first entry is valid and its second is not, so a
  // setter that wrote entries as it read them would already have lost "first". Likewise 1.5 must
  // be refused and not cut down to 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field + " = " + c.value.dump());
    EXPECT_THAT(world.probe.SetField(*dial, c.type, c.field, c.value), HasSubstr(c.message));
  }
  EXPECT_EQ(gauge->count, 5);
  EXPECT_EQ(gauge->mode, automation_test::GaugeMode::Busy);
  EXPECT_EQ(gauge->target.Get(), world.probe.FindObject("Spare"));
  ASSERT_EQ(gauge->entries.size(), 1u);
  EXPECT_EQ(gauge->entries[0].label, "first");
}

}  // namespace
