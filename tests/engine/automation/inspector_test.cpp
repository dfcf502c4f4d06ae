// The inspector's model: the scene trees, the selected object's fields as `inspect` reads them, edits
// as `set` writes them, and its hold on the frame loop.

#include "engine/automation/inspector.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "automation_test_support.h"
#include "engine/core/scene_object.h"

namespace {

using automation_test::Gauge;
using automation_test::World;
using engine::automation::Inspector;
using engine::automation::InspectorFrames;
using testing::HasSubstr;

/// "name@depth" per line, "-" before an inactive one.
std::vector<std::string> Lines(const engine::automation::InspectorTree& tree) {
  // The tree is already flat, so this keeps its node order and shows nesting only through the
  // depth number. Comparing the result with ElementsAre therefore checks order, depth and the
  // active flag together.
  std::vector<std::string> out;
  for (const auto& node : tree.nodes)
    out.push_back((node.active ? "" : "-") + node.object->name + "@" + std::to_string(node.depth));
  return out;
}

// Finds a field by its section's type and its own name, and returns null when either is missing.
// The pointer aims into the list that Sections() gives, so the tests look a field up again after
// an edit instead of holding on to an earlier result.
const engine::automation::InspectorField* FieldOf(const Inspector& inspector, std::string_view type,
                                                  std::string_view name) {
  for (const auto& section : inspector.Sections())
    if (section.type == type)
      for (const auto& field : section.fields)
        if (field.name == name) return &field;
  return nullptr;
}

class InspectorTest : public testing::Test {
 protected:
  // EXPECT_TRUE is used on Boot because googletest's ASSERT macros return from the function and so
  // cannot be used in a constructor.
  InspectorTest() {
    world.scenes.Add("Main", [](engine::Runtime& runtime, engine::Scene& scene) {
      auto& hall = runtime.CreateObject("Hall", &scene);
      auto& door = runtime.CreateObject("Door", &scene);
      door.SetParent(&hall);
      auto& lamp = runtime.CreateObject("Lamp", &scene);
      lamp.SetParent(&hall);
      runtime.CreateObject("Bulb", &scene).SetParent(&lamp);
      lamp.SetActive(false);
      runtime.CreateObject("Dial", &scene).AddComponent<Gauge>();
      auto& keeper = runtime.CreateObject("Keeper", &scene);
      // Keeper is created in Main like the others, but this call moves it out, which is why it is
      // missing from the loaded tree and is the only node in the persistent one.
      runtime.DontDestroyOnLoad(keeper);
    });
    EXPECT_TRUE(world.runtime.Boot());
    world.runtime.Step();
    // Refresh comes last, so the trees that the tests read describe the scene after its first
    // frame.
    inspector.Refresh();
  }

  // The world must be declared before the inspector, which is built from its runtime and probe.
  // Members are destroyed in reverse order, so the inspector also goes first.
  World world;
  Inspector inspector{world.runtime, world.probe};
};

TEST_F(InspectorTest, HelloTreesNestChildrenInOrderGreyInactiveAndKeepPersistentApart) {
  EXPECT_EQ(inspector.LoadedScene().scene, "Main");
  // Bulb is active itself but under an inactive lamp.
  EXPECT_THAT(Lines(inspector.LoadedScene()), testing::ElementsAre("Hall@0", "Door@1", "-Lamp@1", "-Bulb@2", "Dial@0"));
  EXPECT_THAT(Lines(inspector.PersistentScene()), testing::ElementsAre("Keeper@0"));
  // Node 0 is Hall, which has Door and Lamp under it; node 1 is Door, a leaf.
  EXPECT_TRUE(inspector.LoadedScene().nodes[0].hasChildren);
  EXPECT_FALSE(inspector.LoadedScene().nodes[1].hasChildren);
}

TEST_F(InspectorTest, SectionsReadTheFieldsExactlyAsInspectDoes) {
  ASSERT_EQ(inspector.Select("Dial"), "");
  // This is an ASSERT because the loop below indexes both sections.
  ASSERT_EQ(inspector.Sections().size(), 2u);
  const engine::SceneObject& dial = *inspector.Selected();
  for (std::size_t i = 0; i < 2; ++i) {
    const auto& section = inspector.Sections()[i];
    // Folding the fields back into one JSON object lets a single comparison catch a missing, extra
    // or differing field, whatever order the inspector lists them in.
    nlohmann::json read = nlohmann::json::object();
    for (const auto& field : section.fields) read[field.name] = field.value;
    // Section 0 is matched with the transform and section 1 with the first component, so this also
    // fixes that the transform comes first.
    EXPECT_EQ(read, i == 0 ? world.probe.Transform(dial) : world.probe.Fields(*dial.Components()[0]));
  }
  EXPECT_EQ(inspector.Sections()[0].type, "Transform");
  EXPECT_EQ(inspector.Sections()[1].type, "Gauge");
  // Authored fields and the pose can be written; live state and derived flags cannot.
  EXPECT_TRUE(FieldOf(inspector, "Gauge", "speed")->editable);
  EXPECT_FALSE(FieldOf(inspector, "Gauge", "pings")->editable);
  EXPECT_FALSE(FieldOf(inspector, "Gauge", "enabled")->editable);
  EXPECT_TRUE(FieldOf(inspector, "Transform", "position")->editable);
  EXPECT_FALSE(FieldOf(inspector, "Transform", "activeInHierarchy")->editable);
  // Select reports failure through its returned text; an empty string means that the object was
  // found.
  EXPECT_THAT(inspector.Select("Nobody"), HasSubstr("no object named 'Nobody'"));
}

TEST_F(InspectorTest, AnEditChangesTheLiveGameAndTheFieldsShown) {
  ASSERT_EQ(inspector.Select("Dial"), "");
  auto* gauge = inspector.Selected()->GetComponent<Gauge>();
  // EditText takes the value as JSON text, while Edit, used below for the target, takes a JSON
  // value. That is why #Door needs no inner quotes there, but #Nobody has them in the table of bad
  // edits.
  EXPECT_EQ(inspector.EditText("Gauge", "speed", "4.25"), "");
  EXPECT_EQ(gauge->speed, 4.25f);
  // There is no Refresh between the edit and this read, so the edit itself must bring the shown
  // fields up to date. 4.25 is exact in binary, so the float and the JSON number can be compared
  // for equality.
  EXPECT_EQ(FieldOf(inspector, "Gauge", "speed")->value, 4.25);
  EXPECT_EQ(inspector.Edit("Gauge", "target", "#Door"), "");
  EXPECT_EQ(gauge->target.Get(), world.probe.FindObject("Door"));
  EXPECT_EQ(inspector.EditText("Transform", "position", "[1, 2, 3]"), "");
  EXPECT_EQ(inspector.Selected()->Position(), glm::vec3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(inspector.Edit("Transform", "activeSelf", false), "");
  EXPECT_FALSE(inspector.Selected()->ActiveInHierarchy());
}

TEST_F(InspectorTest, ABadEditIsReportedForItsFieldAndChangesNothing) {
  ASSERT_EQ(inspector.Select("Dial"), "");
  // clang-format off
  const struct { const char* type; const char* field; const char* text; const char* error; } kCases[] = {
      {"Gauge", "speed", "\"fast\"", "number"},
      {"Gauge", "speed", "fast", "'fast' is not a JSON value"},
      {"Gauge", "speedy", "1", "Gauge has no field 'speedy'"},
      {"Gauge", "target", "\"#Nobody\"", "Nobody"},
      {"Sprocket", "value", "1", "no component type 'Sprocket'"},
      {"Slider", "value", "1", "'Dial' has no Slider component"},
      {"Transform", "position", "[1, 2]", "position must be three numbers"},
      {"Transform", "activeSelf", "1", "activeSelf must be true or false"},
      {"Transform", "activeInHierarchy", "false", "cannot be edited"},
  };
  // clang-format on
  const engine::SceneObject& dial = *inspector.Selected();
  // The snapshot is taken once, before the first case. A refused edit that still wrote something
  // would fail its own case and, unless undone, the later ones too.
  const std::vector<std::string> before = world.probe.ObjectLines(dial);
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.type) + "." + c.field + " = " + c.text);
    const std::string error = inspector.EditText(c.type, c.field, c.text);
    EXPECT_THAT(error, HasSubstr(c.error));
    // The message is also kept under the type and field that were asked for, even when no such
    // field or component exists, as with Sprocket.
    EXPECT_EQ(inspector.ErrorOf(c.type, c.field), error);
    EXPECT_EQ(world.probe.ObjectLines(dial), before);
  }
  // A good value clears the field's error; choosing another object drops the rest.
  EXPECT_EQ(inspector.EditText("Gauge", "speed", "2"), "");
  EXPECT_EQ(inspector.ErrorOf("Gauge", "speed"), "");
  // Errors are held per field: the good speed value above must leave the one for activeSelf in
  // place until the selection changes.
  EXPECT_NE(inspector.ErrorOf("Transform", "activeSelf"), "");
  ASSERT_EQ(inspector.Select("Hall"), "");
  EXPECT_EQ(inspector.ErrorOf("Transform", "activeSelf"), "");
}

TEST_F(InspectorTest, ASelectionOfADestroyedObjectReadsAsNone) {
  ASSERT_EQ(inspector.Select("Door"), "");
  // The selected object is destroyed behind the inspector's back. After the frame and the refresh,
  // the selection must read as null, not as a pointer to the dead object, and an edit must be
  // refused with a message.
  world.runtime.Destroy(*inspector.Selected());
  world.runtime.Step();
  inspector.Refresh();
  EXPECT_EQ(inspector.Selected(), nullptr);
  EXPECT_TRUE(inspector.Sections().empty());
  EXPECT_THAT(inspector.Edit("Transform", "tag", "x"), HasSubstr("no object is selected"));
}

TEST(InspectorFrames, PauseHoldsFramesAndAStepLetsExactlyOneThrough) {
  World world;
  world.scenes.Add("Main", [](engine::Runtime&, engine::Scene&) {});
  ASSERT_TRUE(world.runtime.Boot());
  InspectorFrames frames;
  // The loop a front end runs: a frame when the turn allows one.
  auto turns = [&](int n) {
    // The result is the runtime's running frame total, not the frames of this call, so the
    // expected numbers below build up: 3, still 3, then 4, then 6.
    for (int i = 0; i < n; ++i)
      if (frames.Next() != InspectorFrames::Turn::Hold) world.runtime.Step();
    return world.runtime.GetTime().frameCount;
  };
  EXPECT_EQ(turns(3), 3);
  frames.SetPaused(true);
  EXPECT_EQ(turns(5), 3);
  frames.Step();
  frames.Step();  // asked twice before it is taken: still one frame
  // The turn is taken directly here to see that it is Step and not Run. The lambda is bypassed, so
  // the test has to run the allowed frame itself on the next line.
  EXPECT_EQ(frames.Next(), InspectorFrames::Turn::Step);
  world.runtime.Step();
  // Five more turns add nothing to the fourth frame, which shows that the second request was
  // merged with the first and not queued.
  EXPECT_EQ(turns(5), 4);
  frames.Step();
  frames.SetPaused(false);  // resuming drops the step; frames run again
  // Two turns after resuming give 4 + 2 = 6.
  EXPECT_EQ(turns(2), 6);
  frames.Step();  // not paused: nothing to step
  EXPECT_EQ(frames.Next(), InspectorFrames::Turn::Run);
}

// Speeds outside the limits are clamped, not refused: 100 becomes the maximum and 0 the minimum. A
// speed of zero therefore cannot stand in for a pause.
TEST(InspectorFrames, SpeedMultipliesTheFrameWithinItsLimits) {
  InspectorFrames frames;
  EXPECT_DOUBLE_EQ(frames.Scale(0.02), 0.02);
  frames.SetSpeed(0.5);
  EXPECT_DOUBLE_EQ(frames.Scale(0.02), 0.01);
  frames.SetSpeed(100.0);
  EXPECT_DOUBLE_EQ(frames.Speed(), InspectorFrames::kMaxSpeed);
  frames.SetSpeed(0.0);
  EXPECT_DOUBLE_EQ(frames.Speed(), InspectorFrames::kMinSpeed);
}

}  // namespace
