// Authored action lists: read from content, checked against the target's components, run in order.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content_test_support.h"
#include "engine/content/content_library.h"
#include "engine/core/action_list.h"
#include "engine/core/scene.h"

namespace {

using content_test::RuntimeHarness;
using content_test::TempContent;
using testing::ElementsAre;
using testing::HasSubstr;

/// Records every call it receives, in order.
class ProbeSwitch : public engine::Component {
 public:
  // Authored actions and listeners added from code both live in this one list, and Press runs them
  // all.
  engine::ActionList onPress;
  // Methods other than Press append their name and, where they take one, the argument. One vector
  // therefore shows both the order of calls and the value that arrived after conversion from JSON.
  std::vector<std::string> calls;

  void Press() { onPress.Invoke(); }
  void Ping() { calls.push_back("Ping"); }
  void Count(int n) { calls.push_back("Count " + std::to_string(n)); }
  void Say(std::string text) { calls.push_back("Say " + text); }
  // std::to_string prints a float with six decimals, so an authored 0.5 is recorded as "Scale
  // 0.500000".
  void Scale(float f) { calls.push_back("Scale " + std::to_string(f)); }
  void Flag(bool b) { calls.push_back(b ? "Flag on" : "Flag off"); }
  void Point(engine::SceneObject* object) { calls.push_back("Point " + (object ? object->name : "null")); }
  // Reading health through the pointer proves that the right component arrived. The scene gives
  // its target 7, so the record is "Hear 7".
  void Hear(content_test::ProbeTarget* target) {
    calls.push_back("Hear " + (target ? std::to_string(target->health) : "null"));
  }
};

/// Registers a method of the same name as ProbeSwitch does.
class ProbeEcho : public engine::Component {
 public:
  int pings = 0;
  void Ping() { ++pings; }
};

// Field lets scene JSON fill onPress, and Method makes a function callable by name from actions
// and SendMessage. ProbeTarget is not registered here, so scenes that author one also need
// RegisterProbes.
void RegisterSwitch(engine::content::Registry& registry) {
  registry.AddComponent<ProbeEcho>("ProbeEcho").Method("Ping", &ProbeEcho::Ping);
  registry.AddComponent<ProbeSwitch>("ProbeSwitch")
      .Field("onPress", &ProbeSwitch::onPress)
      .Method("Press", &ProbeSwitch::Press)
      .Method("Ping", &ProbeSwitch::Ping)
      .Method("Count", &ProbeSwitch::Count)
      .Method("Say", &ProbeSwitch::Say)
      .Method("Scale", &ProbeSwitch::Scale)
      .Method("Flag", &ProbeSwitch::Flag)
      .Method("Point", &ProbeSwitch::Point)
      .Method("Hear", &ProbeSwitch::Hear);
}

/// A scene whose "Button" object's switch runs `actions` (a JSON array); "Panel" receives them.
std::string SceneWithActions(const std::string& actions) {
  // The text is pasted in unquoted, so a caller can also pass something that is not an array, such
  // as {}. The button must stay the first object with the switch as its first component, because
  // the error paths start with /objects/0/components/0. Target carries no ProbeSwitch, which makes
  // it a valid object without a Ping method.
  return R"({ "objects": [
    { "id": "button", "name": "Button", "components": [ { "type": "ProbeSwitch", "onPress": )" +
         actions + R"( } ] },
    { "id": "panel", "name": "Panel", "components": [ { "type": "ProbeSwitch" } ] },
    { "id": "target", "name": "Target", "components": [ { "type": "ProbeTarget", "health": 7 } ] }
  ] })";
}

class ActionCodec : public testing::Test {
 protected:
  ActionCodec() {
    content_test::RegisterProbes(registry);
    RegisterSwitch(registry);
    dir.Write("build.json", R"({ "scenes": ["Main"] })");
  }

  // Every call overwrites the same scene file, so one test can check many action lists in turn. No
  // runtime is involved: the errors come from checking the files alone.
  std::vector<engine::content::ContentError> Check(const std::string& actions) {
    dir.Write("scenes/Main.json", SceneWithActions(actions));
    return engine::content::CheckContent(dir.Root(), registry);
  }

  engine::content::Registry registry;
  TempContent dir;
};

TEST_F(ActionCodec, ActionsRunInListOrderWithTheirArgumentsThenListeners) {
  dir.Write("scenes/Main.json", SceneWithActions(R"([
    { "target": "#panel", "method": "Ping" },
    { "target": "#panel", "method": "Count", "argument": 3 },
    { "target": "#panel", "method": "Say", "argument": "hello" },
    { "target": "#panel", "method": "Scale", "argument": 0.5 },
    { "target": "#panel", "method": "Flag", "argument": true },
    { "target": "#panel", "method": "Point", "argument": { "object": "#target" } },
    { "target": "#panel", "method": "Hear", "argument": { "component": "#target", "type": "ProbeTarget" } }
  ])"));
  // The harness is given a pointer to the library, so the library is declared first and destroyed
  // last.
  engine::content::ContentLibrary library(dir.Root(), registry);
  ASSERT_TRUE(library.LoadAll().empty());
  RuntimeHarness h(&library);
  ASSERT_TRUE(h.runtime.Boot());
  auto* button = h.runtime.Find("Button")->GetComponent<ProbeSwitch>();
  auto* panel = h.runtime.Find("Panel")->GetComponent<ProbeSwitch>();
  // The button's component exists only once Boot has built the scene. The listener writes to the
  // panel's record, so its place among the authored actions becomes visible.
  button->onPress.AddListener([&] { panel->calls.push_back("listener"); });

  // The press goes through the registered name "Press", which then calls onPress.Invoke on the
  // button's switch.
  h.runtime.Find("Button")->SendMessage("Press");

  EXPECT_THAT(panel->calls, ElementsAre("Ping", "Count 3", "Say hello", "Scale 0.500000", "Flag on", "Point Target",
                                        "Hear 7", "listener"));
}

TEST_F(ActionCodec, ATypedActionPicksItsComponentAmongSeveralWithTheMethod) {
  // No library is passed, since the objects are made by hand. The registry's types are still
  // needed to find methods by name.
  RuntimeHarness h(nullptr, &registry.Types());
  auto& object = h.runtime.CreateObject("Both");
  // The switch is added before the echo. An untyped Ping reaches the switch, so the typed action
  // has to pass over it to get to ProbeEcho.
  auto& first = object.AddComponent<ProbeSwitch>();
  auto& echo = object.AddComponent<ProbeEcho>();
  engine::ActionList list;
  // The members are target, method, argument and component type. The empty braces mean no
  // argument, and the empty type in the next action accepts any component with the method.
  list.actions.push_back({&object, "Ping", {}, "ProbeEcho"});
  list.actions.push_back({&object, "Ping", {}, ""});
  list.Invoke();
  // Both counts matter. If the type were ignored, the switch would hold two calls and the echo
  // would stay at 0.
  EXPECT_EQ(echo.pings, 1);
  EXPECT_EQ(first.calls.size(), 1u);
}

TEST_F(ActionCodec, BrokenActionsAreOneErrorEachWithTheirPath) {
  const std::string at = "/objects/0/components/0/onPress";
  // Each case holds one mistake and expects the path of the narrowest JSON value at fault. A
  // missing member has no value to point at, so a missing "target" is reported on the action
  // itself, /0, while an unknown member is reported at its own key, /0/when.
  struct Case {
    std::string actions, path, message;
  } cases[] = {
      {R"({})", at, "expected an array"},
      {R"([ "Ping" ])", at + "/0", "an action is an object"},
      {R"([ { "method": "Ping" } ])", at + "/0", "needs \"target\" and \"method\""},
      {R"([ { "target": "#ghost", "method": "Ping" } ])", at + "/0/target", "no object with id 'ghost'"},
      {R"([ { "target": null, "method": "Ping" } ])", at + "/0/target", "cannot be null"},
      {R"([ { "target": "#panel", "method": "Pong" } ])", at + "/0/method",
       "no component of '#panel' has a method 'Pong'"},
      {R"([ { "target": "#target", "method": "Ping" } ])", at + "/0/method", "no component of '#target'"},
      {R"([ { "target": "#panel", "method": 4 } ])", at + "/0/method", "expected a string"},
      {R"([ { "target": "#panel", "method": "Ping", "when": 1 } ])", at + "/0/when", "only \"target\""},
      {R"([ { "target": "#panel", "type": "ProbeTarget", "method": "Ping" } ])", at + "/0/method",
       "no ProbeTarget component of '#panel' has a method 'Ping'"},
      {R"([ { "target": "#panel", "type": "Nope", "method": "Ping" } ])", at + "/0/type", "no component type 'Nope'"},
      {R"([ { "target": "#panel", "method": "Count", "argument": [1] } ])", at + "/0/argument",
       "an action's argument is"},
      {R"([ { "target": "#panel", "method": "Point", "argument": { "object": "#ghost" } } ])",
       at + "/0/argument/object", "no object with id 'ghost'"},
      {R"([ { "target": "#panel", "method": "Hear", "argument": { "component": "#panel", "type": "ProbeTarget" } } ])",
       at + "/0/argument/component", "object '#panel' has no ProbeTarget component"},
      {R"([ { "target": "#panel", "method": "Hear", "argument": { "component": "#target", "type": "Nope" } } ])",
       at + "/0/argument/type", "no component type 'Nope'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.actions);
    auto errors = Check(c.actions);
    // A wrong count ends the whole test here, which keeps errors[0] from being read out of an
    // empty vector. The checks after it let the remaining cases run.
    ASSERT_EQ(errors.size(), 1u) << content_test::Describe(errors);
    // The path must match exactly, but the message only has to contain the expected part, so its
    // other wording can change.
    EXPECT_EQ(errors[0].jsonPath, c.path);
    EXPECT_THAT(errors[0].message, HasSubstr(c.message));
  }
}

TEST_F(ActionCodec, AnActionWithoutReceiverAtRunTimeIsLoggedAndTheRestRun) {
  RuntimeHarness h(nullptr, &registry.Types());
  auto& panelObject = h.runtime.CreateObject("Panel");
  auto& panel = panelObject.AddComponent<ProbeSwitch>();
  // An object with no components passes as a target but has nothing that could take the Ping. The
  // checker would refuse this in content, so the list is built in code.
  auto& bare = h.runtime.CreateObject("Bare");
  engine::ActionList list;
  list.actions.push_back({&bare, "Ping", {}});
  list.actions.push_back({&panelObject, "Ping", {}});

  list.Invoke();

  EXPECT_THAT(panel.calls, ElementsAre("Ping"));
  EXPECT_TRUE(h.sink.Contains("The action 'Ping' has no receiver on 'Bare'"));
  // Exactly one error shows that the second action ran without a complaint of its own.
  EXPECT_EQ(h.sink.CountLevel(engine::LogLevel::Error), 1);
}

}  // namespace

namespace {

TEST(ActionList, ListsThatCallEachOtherInALoopStopWithAnError) {
  engine::content::Registry registry;
  // This test stands outside the fixture, so only the two switch types are registered. Its actions
  // need nothing more.
  RegisterSwitch(registry);
  content_test::RuntimeHarness h(nullptr, &registry.Types());
  auto& a = h.runtime.CreateObject("A");
  auto& b = h.runtime.CreateObject("B");
  auto& switchA = a.AddComponent<ProbeSwitch>();
  auto& switchB = b.AddComponent<ProbeSwitch>();
  // Press comes before Ping, so A's list goes down into B's list first and reaches its Ping only
  // on the way back up. B's list leads straight back to A.
  switchA.onPress.actions.push_back({&b, "Press", {}});
  switchA.onPress.actions.push_back({&b, "Ping", {}});
  switchB.onPress.actions.push_back({&a, "Press", {}});

  // The calls alternate A, B, A, B until an Invoke is refused. The refusal doesn't abandon the
  // levels above it: each A level still goes on to its Ping, so eight pings mean that A's list ran
  // eight times.
  switchA.Press();

  EXPECT_EQ(switchB.calls.size(), 8u);  // every level of A's list that ran pinged B once
  EXPECT_TRUE(h.sink.Contains("Actions call each other in a loop"));
}

}  // namespace
