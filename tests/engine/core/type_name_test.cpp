/*
 * Checks how a type becomes readable text: from its type index alone, through a type table, or
 * from a live component by way of its runtime's table. A registered name wins; otherwise the class
 * name is used without namespaces but with its enclosing classes, and the same holds inside
 * template arguments. The last test finds such a name in the message of a missing reference error.
 */
#include "engine/core/type_name.h"

#include <gtest/gtest.h>

#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/type_table.h"
#include "test_world.h"

// Classes laid out as the game's are: in nested namespaces, one inside another, a template.
namespace arena_names::ai {
class Patrol {
 public:
  struct Waypoint {};
};
}  // namespace arena_names::ai
namespace arena_names {
template <class T, int N>
struct Pool {};
}  // namespace arena_names

namespace engine_test {
namespace {

struct Hidden {};

using TypeNames = World;

TEST_F(TypeNames, ATypeIsNamedByItsClassWithoutItsNamespaces) {
  struct Local {};
  struct Case {
    std::type_index type;
    const char* name;
  };
  const Case cases[] = {
      {typeid(engine::SceneObject), "SceneObject"},
      {typeid(engine::Component), "Component"},
      {typeid(arena_names::ai::Patrol), "Patrol"},
      {typeid(arena_names::ai::Patrol::Waypoint), "Patrol::Waypoint"},
      {typeid(arena_names::Pool<arena_names::ai::Patrol, 3>), "Pool<Patrol, 3>"},
      {typeid(arena_names::Pool<engine::Ref<engine::SceneObject>, 1>), "Pool<Ref<SceneObject>, 1>"},
      {typeid(arena_names::Pool<arena_names::ai::Patrol::Waypoint*, 2>), "Pool<Patrol::Waypoint*, 2>"},
      {typeid(Hidden), "Hidden"},  // in an anonymous namespace
      {typeid(Local), "Local"},    // inside a function
      {typeid(int), "int"},
  };
  // Prints the raw typeid name on a mismatch, since its form differs between compilers.
  for (const Case& c : cases) EXPECT_EQ(engine::TypeName(c.type), c.name) << c.type.name();
}

TEST_F(TypeNames, ARegisteredTypeGoesByItsRegisteredName) {
  engine::TypeTable table;
  table.Register(typeid(arena_names::ai::Patrol), "StatePatrol");
  EXPECT_EQ(engine::TypeName(typeid(arena_names::ai::Patrol), &table), "StatePatrol");
  // Registration covers exactly one type: the nested class keeps the plain Patrol prefix and does
  // not become StatePatrol::Waypoint.
  EXPECT_EQ(engine::TypeName(typeid(arena_names::ai::Patrol::Waypoint), &table), "Patrol::Waypoint");

  // A component through its runtime's table, else by its class.
  scenes.types.Register(typeid(Probe), "Sentry");
  // World's constructor had registered this class as "Probe"; the second registration replaced
  // that entry in the table this runtime reads.
  Probe& named = AddProbe(runtime.CreateObject("named"), "named");
  Unregistered& unnamed = runtime.CreateObject("unnamed").AddComponent<Unregistered>();
  EXPECT_EQ(engine::TypeName(named), "Sentry");
  EXPECT_EQ(engine::TypeName(unnamed), "Unregistered");
}

TEST_F(TypeNames, TheMissingReferenceMessageNamesTheType) {
  engine::SceneObject& enemy = runtime.CreateObject("Enemy");
  engine::Ref<engine::SceneObject> ref(enemy);
  runtime.Destroy(enemy);
  runtime.Step();
  // Stops here if the object is still alive, as the read below counts on the reference being dead.
  // Should nothing be thrown, message stays empty and the final comparison fails.
  ASSERT_FALSE(ref);
  std::string message;
  try {
    (void)ref->name;
  } catch (const engine::MissingReferenceError& e) {
    message = e.what();
  }
  EXPECT_EQ(message,
            "The object of type 'SceneObject' has been destroyed or was never assigned, but it is still being "
            "accessed.");
}

}  // namespace
}  // namespace engine_test
