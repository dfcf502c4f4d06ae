/*
 * Checks the table that maps component classes to names, execution order and methods callable by
 * name. Types are registered first, components are then created in a runtime using that table, and
 * calls go either straight through the bound method or by SendMessage. The tests also cover
 * separate tables for separate runtimes, registering a class twice, and how a loosely typed
 * argument is converted to the parameter of the bound method.
 */
#include "engine/core/type_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "test_world.h"

namespace engine_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using TypeTable = World;

/// A type only these tests register.
class Lamp : public engine::Component {
 public:
  void Switch(bool on) { lit = on; }
  bool lit = false;
};

TEST_F(TypeTable, HelloRegisterAndCallByName) {
  // The game registers each component type once; the runtime then calls its methods by name.
  engine::ComponentTypeInfo& info = scenes.types.Register(typeid(Lamp), "Lamp");
  info.methods["Switch"] = engine::BindMethod(&Lamp::Switch, "Switch");
  Lamp& lamp = runtime.CreateObject("Lamp post").AddComponent<Lamp>();
  // The bound method takes the component as its base class and the argument as a MessageArg, so
  // one map can hold methods with different parameters.
  runtime.Types().Find(typeid(Lamp))->methods.at("Switch")(lamp, true);
  EXPECT_TRUE(lamp.lit);
  EXPECT_EQ(runtime.Types().FindByName("Lamp"), &info);
  EXPECT_EQ(engine::TypeName(lamp), "Lamp");
  EXPECT_TRUE(lamp.Receives("Switch"));
  EXPECT_EQ(lamp.Object().FindReceiver("Switch"), &lamp);
  EXPECT_EQ(lamp.Object().FindReceiver("Dim"), nullptr);
}

TEST_F(TypeTable, EachRuntimeNamesAndCallsItsComponentsByItsOwnTable) {
  // Two game sessions in one process: the same class registered differently in each never mixes.
  engine::TypeTable street, stage;
  // Only the street entry gets a method; the stage entry has a name and nothing else, which is why
  // the same message succeeds on one lamp and finds no receiver on the other.
  street.Register(typeid(Lamp), "StreetLamp").methods["Switch"] = engine::BindMethod(&Lamp::Switch, "Switch");
  stage.Register(typeid(Lamp), "Spotlight");
  // Each runtime is given a pointer to its table, so the tables are declared first and outlive the
  // runtimes. There is no scene provider here to supply one.
  engine::Runtime streetRuntime({clock, platform, log, nullptr, &street});
  engine::Runtime stageRuntime({clock, platform, log, nullptr, &stage});
  Lamp& onStreet = streetRuntime.CreateObject("a").AddComponent<Lamp>();
  Lamp& onStage = stageRuntime.CreateObject("b").AddComponent<Lamp>();
  EXPECT_EQ(engine::TypeName(onStreet), "StreetLamp");
  EXPECT_EQ(engine::TypeName(onStage), "Spotlight");
  EXPECT_TRUE(onStreet.Object().SendMessage("Switch", true));
  EXPECT_TRUE(onStreet.lit);
  EXPECT_FALSE(onStage.Receives("Switch"));
  EXPECT_FALSE(onStage.Object().SendMessage("Switch", true));
  EXPECT_FALSE(onStage.lit);
  // This world's own table never heard of Lamp.
  EXPECT_EQ(runtime.Types().Find(typeid(Lamp)), nullptr);
}

TEST_F(TypeTable, RegisteringAgainReplacesTheWholeEntry) {
  engine::TypeTable& table = scenes.types;
  engine::ComponentTypeInfo& first = table.Register(typeid(Lamp), "Lamp");
  // Order, methods and clone all get non-default values, so anything surviving the second
  // registration would show. The clone is never called; it only has to be non-empty.
  first.executionOrder = 5;
  first.methods["Switch"] = engine::BindMethod(&Lamp::Switch, "Switch");
  first.clone = [](const engine::Component&) { return std::unique_ptr<engine::Component>(); };

  engine::ComponentTypeInfo& again = table.Register(typeid(Lamp), "StreetLamp");
  EXPECT_EQ(&again, &first);  // the same entry, so references to it stay good
  EXPECT_EQ(again.name, "StreetLamp");
  EXPECT_EQ(again.executionOrder, 0);
  EXPECT_TRUE(again.methods.empty());
  EXPECT_FALSE(again.clone);
  EXPECT_EQ(table.FindByName("StreetLamp"), &again);
  // Lookup by name follows the entry's current name, so the old one stops resolving.
  EXPECT_EQ(table.FindByName("Lamp"), nullptr);
  EXPECT_EQ(table.FindByName("NoSuchType"), nullptr);
}

TEST_F(TypeTable, UnregisteredTypeIsNamedByTheCompiler) {
  // Built directly, without an object or runtime, so there is no table to ask and the name comes
  // from the class itself.
  Unregistered component;
  EXPECT_EQ(runtime.Types().Find(typeid(Unregistered)), nullptr);
  EXPECT_THAT(engine::TypeName(component), HasSubstr("Unregistered"));
}

TEST_F(TypeTable, BoundMethodsConvertTheirArgument) {
  // The object's name and the probe's label differ on purpose: Aim journals the name and Follow
  // the label, so the entry shows what the argument was converted to.
  engine::SceneObject& object = runtime.CreateObject("Target");
  Probe& probe = AddProbe(object, "p");
  Probe& other = AddProbe(runtime.CreateObject("Other"), "other");
  // Drops whatever the set-up journalled, so that each case sees only its own entry.
  Take();
  struct Case {
    const char* method;
    engine::MessageArg arg;
    const char* outcome;  // the journal entry, or the start of the error
  };
  // An int is accepted as a number (4 gives "TakeDamage 4"), but 3.5 is refused for an int, and
  // bools and numbers do not mix. No argument means null for a pointer parameter and an error for
  // a number. References convert both ways: a component stands for its object in Aim, and an
  // object for its Probe in Follow.
  const Case cases[] = {
      {"Ping", {}, "p.Ping"},
      {"Ping", 7, "p.Ping"},  // an argument for a method without one is ignored
      {"TakeDamage", 1.5f, "p.TakeDamage 1.5"},
      {"TakeDamage", 4, "p.TakeDamage 4"},
      {"TakeDamage", true, "TakeDamage expects a number but was given a bool"},
      {"TakeDamage", {}, "TakeDamage expects a number but was given nothing"},
      {"SetCount", 3, "p.SetCount 3"},
      {"SetCount", 3.5f, "SetCount expects an int but was given a number"},
      {"Toggle", true, "p.Toggle true"},
      {"Toggle", 1, "Toggle expects a bool but was given an int"},
      {"Say", std::string("hi"), "p.Say hi"},
      {"Say", 2, "Say expects a string but was given an int"},
      {"Aim", engine::Ref<engine::SceneObject>(object), "p.Aim Target"},
      {"Aim", engine::Ref<engine::Component>(other), "p.Aim Other"},
      {"Aim", {}, "p.Aim nothing"},
      {"Aim", std::string("Target"), "Aim expects a scene object but was given a string"},
      {"Follow", engine::Ref<engine::Component>(other), "p.Follow other"},
      {"Follow", engine::Ref<engine::SceneObject>(other.Object()), "p.Follow other"},
      {"Follow", engine::Ref<engine::Component>(static_cast<engine::Component&>(probe)), "p.Follow p"},
      {"Follow", {}, "p.Follow nothing"},
      {"Follow", 1.0f, "Follow expects a component but was given a number"},
  };
  const engine::ComponentTypeInfo* info = runtime.Types().Find(typeid(Probe));
  ASSERT_NE(info, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outcome);
    std::string error;
    try {
      info->methods.at(c.method)(probe, c.arg);
    } catch (const engine::MessageArgError& e) {
      error = e.what();
    }
    // An outcome starting with the probe's label "p." is a journal entry; any other is the error
    // text. On an error the journal must be empty, which proves the method did not run.
    if (std::string_view(c.outcome).starts_with("p.")) {
      EXPECT_EQ(error, "");
      EXPECT_THAT(Take(), ElementsAre(c.outcome));
    } else {
      EXPECT_EQ(error, c.outcome);
      EXPECT_THAT(Take(), ::testing::IsEmpty());
    }
  }
}

TEST_F(TypeTable, ComponentArgumentOfTheWrongTypeReadsAsNull) {
  engine::SceneObject& object = runtime.CreateObject("Bare");
  Unregistered& bare = object.AddComponent<Unregistered>();
  Probe& probe = Spawn("p");
  Take();
  // The first call passes a component that is not a Probe, the second an object that has none.
  // Neither throws, unlike an argument of the wrong kind such as a number; Follow receives null
  // and must cope with it.
  runtime.Types().Find(typeid(Probe))->methods.at("Follow")(probe, engine::Ref<engine::Component>(bare));
  runtime.Types().Find(typeid(Probe))->methods.at("Follow")(probe, engine::Ref<engine::SceneObject>(object));
  EXPECT_THAT(Take(), ElementsAre("p.Follow nothing", "p.Follow nothing"));
}

}  // namespace
}  // namespace engine_test
