// Registry: what registering a type records, in the registry and in the runtime's type table.

#include "engine/content/registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "content_test_support.h"
#include "engine/content/read_context.h"
#include "engine/core/type_table.h"

namespace {

using content_test::ProbeLevel;
using content_test::ProbeLevels;
using content_test::ProbeMode;
using content_test::ProbeMover;
using content_test::ProbeTarget;
using content_test::ProbeUnregistered;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pair;

// Googletest builds a new fixture for each test, so a test may register a probe type again without
// disturbing the others. The registry member is constructed before the constructor body runs, so
// the body can already fill it.
class ContentRegistry : public testing::Test {
 protected:
  ContentRegistry() { content_test::RegisterProbes(registry); }
  engine::content::Registry registry;
};

TEST_F(ContentRegistry, ComponentFillsTheTypeTable) {
  const engine::ComponentTypeInfo* info = registry.Types().Find(typeid(ProbeMover));
  // Stops the test on a null result, since the lines below dereference the pointer.
  ASSERT_TRUE(info);
  EXPECT_EQ(info->name, "ProbeMover");
  EXPECT_EQ(info->executionOrder, -100);
  std::vector<std::string> methods;
  for (const auto& [name, fn] : info->methods) methods.push_back(name);
  // ElementsAre compares in order, so the table has to yield its method names sorted as well as
  // complete.
  EXPECT_THAT(methods, ElementsAre("Damage", "Hit", "Rename", "RenameNumber"));
  EXPECT_TRUE(info->routines.contains("Blink"));
  EXPECT_EQ(registry.Types().Find(typeid(ProbeTarget))->executionOrder, 0);

  ProbeMover original;
  original.speed = 7.0f;
  original.label = "copied";
  ASSERT_TRUE(info->clone);
  std::unique_ptr<engine::Component> copy = info->clone(original);
  // The clone comes back as a base class pointer. The cast proves that the copy kept its derived
  // type, and the address check that it is a second object rather than the original.
  auto* mover = dynamic_cast<ProbeMover*>(copy.get());
  ASSERT_TRUE(mover);
  EXPECT_NE(mover, &original);
  EXPECT_FLOAT_EQ(mover->speed, 7.0f);
  EXPECT_EQ(mover->label, "copied");
}

TEST_F(ContentRegistry, MethodBindingsCallTheMemberFunctions) {
  const engine::ComponentTypeInfo* info = registry.Types().Find(typeid(ProbeMover));
  ProbeMover mover;
  info->methods.at("Hit")(mover, {});
  info->methods.at("Damage")(mover, 4);
  info->methods.at("Rename")(mover, std::string("Ann"));
  EXPECT_EQ(mover.hits, 1);
  EXPECT_EQ(mover.damage, 4);
  EXPECT_EQ(mover.renamed, "Ann");
  // Text given to a method that takes a number has to throw; it is neither converted nor dropped.
  EXPECT_THROW(info->methods.at("Damage")(mover, std::string("four")), engine::MessageArgError);
}

TEST_F(ContentRegistry, FindsEveryKindByNameAndType) {
  const engine::content::ComponentType* mover = registry.FindComponent("ProbeMover");
  ASSERT_TRUE(mover);
  // Comparing addresses shows that both lookups lead to the same entry, not to two equal
  // descriptions.
  EXPECT_EQ(registry.FindComponent(typeid(ProbeMover)), mover);
  EXPECT_TRUE(dynamic_cast<ProbeMover*>(mover->create().get()));
  EXPECT_TRUE(mover->FindField("speed"));
  EXPECT_FALSE(mover->FindField("health"));

  const engine::content::AssetType* levels = registry.FindAsset("ProbeLevels");
  ASSERT_TRUE(levels);
  EXPECT_EQ(levels->type, std::type_index(typeid(ProbeLevels)));
  EXPECT_TRUE(dynamic_cast<ProbeLevels*>(levels->create().get()));

  ASSERT_TRUE(registry.FindRecord(typeid(ProbeLevel)));
  EXPECT_EQ(registry.FindRecord(typeid(ProbeLevel))->fields.size(), 4u);

  const engine::content::EnumType* mode = registry.FindEnum(typeid(ProbeMode));
  ASSERT_TRUE(mode);
  // The pairs hold the enumerators' own values, not their positions: Fly is third in the list but
  // stands for 7.
  EXPECT_THAT(mode->values, ElementsAre(Pair("Walk", 0), Pair("Run", 1), Pair("Fly", 7)));

  EXPECT_EQ(registry.FindComponent("ProbeLevels"), nullptr) << "kinds do not mix";
  EXPECT_EQ(registry.NameOf(typeid(ProbeLevel)), "ProbeLevel");
  EXPECT_THAT(registry.NameOf(typeid(ProbeUnregistered)), HasSubstr("ProbeUnregistered"));
  EXPECT_EQ(registry.NameOf(typeid(ProbeUnregistered)), "ProbeUnregistered") << "by its class, without namespaces";
}

TEST_F(ContentRegistry, ComponentCheckRunsAfterItsFieldsWhenCheckingOnly) {
  // Registers the type a second time, replacing the fixture's entry with one that carries a check.
  // The check looks at the component and not at the JSON, so the error expected below depends on
  // health having been read before the check runs.
  registry.AddComponent<ProbeTarget>("ProbeTarget")
      .Field("health", &ProbeTarget::health)
      .Check([](const ProbeTarget& target, engine::content::ReadContext& context) {
        if (target.health >= 0) return;
        // The scope needs a name so that it lives until the lambda returns. A bare temporary would
        // end with this statement, and the error would lose its "/health" part.
        auto scope = context.At("health");
        context.Error("must not be negative");
      });
  const engine::content::ComponentType& type = *registry.FindComponent("ProbeTarget");
  const nlohmann::json fields = nlohmann::json::parse(R"({ "health": -3 })");
  ProbeTarget target;
  engine::content::ReadContext check(engine::content::ReadContext::Mode::Check, registry, nullptr, "probe.json");
  check.ReadFields(type, type.self(target), fields);
  ASSERT_EQ(check.Errors().size(), 1u);
  EXPECT_EQ(check.Errors()[0].ToString(), "probe.json: /health: must not be negative");

  // The same -3 in build mode raises no error and is stored as it stands, so bad values are
  // reported only by a checking pass.
  engine::content::ReadContext build(engine::content::ReadContext::Mode::Build, registry, nullptr, "probe.json");
  build.ReadFields(type, type.self(target), fields);
  EXPECT_TRUE(build.Errors().empty());
  EXPECT_EQ(target.health, -3);
}

TEST_F(ContentRegistry, RegisteringAgainReplaces) {
  // The type is the key here, not the name: the new name takes over the entry, and the old one
  // stops resolving.
  registry.AddComponent<ProbeTarget>("Target").Field("hp", &ProbeTarget::health).Order(5);
  EXPECT_EQ(registry.FindComponent("ProbeTarget"), nullptr);
  const engine::content::ComponentType* target = registry.FindComponent("Target");
  ASSERT_TRUE(target);
  EXPECT_EQ(registry.FindComponent(typeid(ProbeTarget)), target);
  EXPECT_TRUE(target->FindField("hp"));
  EXPECT_FALSE(target->FindField("health"));
  // The runtime's type table has to follow the registry: the name changes there too, and the order
  // goes from 0 to 5.
  EXPECT_EQ(registry.Types().Find(typeid(ProbeTarget))->name, "Target");
  EXPECT_EQ(registry.Types().Find(typeid(ProbeTarget))->executionOrder, 5);

  // A second registration of the same type drops the methods of the first.
  registry.AddComponent<ProbeMover>("ProbeMover");
  EXPECT_TRUE(registry.Types().Find(typeid(ProbeMover))->methods.empty());
}

}  // namespace
