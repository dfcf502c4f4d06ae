/*
 * Checks how a runtime turns a template into live objects: it calls the template's Build, gives
 * the copy its name and pose, and holds the component hooks back until Build is done. The turret
 * and its probes write to the journal the fixture reads, so one list shows the order of building
 * and hooks. Take hands over the entries and empties the journal, so each check sees just what
 * came since the last one. A second template fails in the middle of Build, to show that a later
 * spawn still gets its hooks at once.
 */
#include "engine/core/object_template.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>
#include <stdexcept>
#include <string>

#include "test_world.h"

namespace engine_test {
namespace {

using ::testing::ElementsAre;
using ObjectTemplate = World;

/// A turret: a base with a barrel one unit in front of it, at (0, 1, 0) turned a quarter about y.
class TurretTemplate : public engine::ObjectTemplate {
 public:
  explicit TurretTemplate(Journal& journal) : journal_(&journal) {}

  const std::string& Name() const override { return name_; }
  glm::vec3 Position() const override { return {0.0f, 1.0f, 0.0f}; }
  glm::quat Rotation() const override { return kQuarterTurnAboutY; }
  engine::SceneObject& Build(engine::Runtime& runtime, engine::Scene& scene) const override {
    engine::SceneObject& base = runtime.CreateObject("Turret", &scene);
    Probe& baseProbe = base.AddComponent<Probe>(*journal_, "base");
    baseProbe.journalFrames = false;
    // Runs when the copy is made: shows whether the whole template was built before the hooks.
    baseProbe.on["Created"] = [](Probe& self) {
      engine::SceneObject* barrel = self.Object().FindChild("Barrel");
      self.Note(barrel && barrel->GetComponent<Probe>() ? "sees its barrel" : "has no barrel yet");
    };
    engine::SceneObject& barrel = runtime.CreateObject("Barrel", &scene);
    barrel.SetParent(&base, false);
    barrel.localPosition = {0.0f, 0.0f, 1.0f};
    barrel.AddComponent<Probe>(*journal_, "barrel").journalFrames = false;
    // Pushed last, so a hook entry ahead of it in the journal would mean that a hook ran on a
    // half-built template.
    journal_->push_back("built");
    return base;
  }

 private:
  std::string name_ = "turret.template";
  // Not owned: the journal has to outlive the template, since Build writes through this pointer.
  Journal* journal_;
};

/// Breaks its promise not to fail, half-way through.
class BrokenTemplate : public engine::ObjectTemplate {
 public:
  const std::string& Name() const override { return name_; }
  glm::vec3 Position() const override { return glm::vec3(0.0f); }
  glm::quat Rotation() const override { return glm::quat(1.0f, 0.0f, 0.0f, 0.0f); }
  engine::SceneObject& Build(engine::Runtime& runtime, engine::Scene& scene) const override {
    runtime.CreateObject("Fragment", &scene);
    throw std::runtime_error("template file vanished");
  }

 private:
  std::string name_ = "broken.template";
};

TEST_F(ObjectTemplate, HelloInstantiate) {
  // A template is copied into the loaded scene at its own pose; hooks run once it is all there.
  TurretTemplate turret(journal);
  engine::SceneObject& copy = runtime.Instantiate(turret);
  EXPECT_THAT(Take(), ElementsAre("built", "base.Created", "base.sees its barrel", "base.Enabled", "barrel.Created",
                                  "barrel.Enabled"));
  EXPECT_EQ(copy.name, "Turret(Clone)");
  EXPECT_EQ(&copy.GetScene(), &runtime.ActiveScene());
  ExpectNear(copy.Position(), {0.0f, 1.0f, 0.0f});
  ASSERT_EQ(copy.Children().size(), 1u);
  EXPECT_EQ(copy.Children()[0]->name, "Barrel");
  // The quarter turn about y takes the barrel's offset (0, 0, 1) to (1, 0, 0); added to the base's
  // (0, 1, 0) that gives (1, 1, 0).
  ExpectNear(copy.Children()[0]->Position(), {1.0f, 1.0f, 0.0f});
  runtime.Step();
  EXPECT_THAT(Take(), ElementsAre("base.FirstFrame", "barrel.FirstFrame"));
}

TEST_F(ObjectTemplate, InstantiateAtAGivenPose) {
  TurretTemplate turret(journal);
  engine::SceneObject& copy =
      runtime.Instantiate(turret, glm::vec3(5.0f, 0.0f, 5.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  // The given pose replaces the template's own: without a turn the barrel stays on +z, so it lands
  // at (5, 0, 5) + (0, 0, 1) = (5, 0, 6).
  ExpectNear(copy.Position(), {5.0f, 0.0f, 5.0f});
  ExpectNear(copy.Forward(), {0.0f, 0.0f, 1.0f});
  ExpectNear(copy.Children()[0]->Position(), {5.0f, 0.0f, 6.0f});
  EXPECT_EQ(copy.Parent(), nullptr);
}

TEST_F(ObjectTemplate, InstantiateUnderAParentPlacesTheTemplatePoseInsideIt) {
  TurretTemplate turret(journal);
  engine::SceneObject& tower = runtime.CreateObject("Tower");
  tower.localPosition = {0.0f, 10.0f, 0.0f};
  tower.SetActive(false);
  Take();
  engine::SceneObject& copy = runtime.Instantiate(turret, &tower);
  EXPECT_EQ(copy.Parent(), &tower);
  // The template's (0, 1, 0) counts from the tower at (0, 10, 0), hence a height of 10 + 1 = 11.
  ExpectNear(copy.Position(), {0.0f, 11.0f, 0.0f});
  EXPECT_THAT(Take(), ElementsAre("built"));  // the tower is inactive: no hooks yet
  tower.SetActive(true);
  EXPECT_THAT(Take(),
              ElementsAre("base.Created", "base.sees its barrel", "base.Enabled", "barrel.Created", "barrel.Enabled"));
}

TEST_F(ObjectTemplate, EveryInstantiationIsANewCopy) {
  TurretTemplate turret(journal);
  engine::SceneObject& first = runtime.Instantiate(turret);
  engine::SceneObject& second = runtime.Instantiate(turret);
  EXPECT_NE(&first, &second);
  // Two copies of two objects each, as Objects counts the barrels too.
  EXPECT_EQ(runtime.ActiveScene().Objects().size(), 4u);
  runtime.Destroy(first);
  runtime.Step();
  EXPECT_EQ(runtime.Find("Turret(Clone)"), &second);
  // One pair of entries: the first copy's barrel went with its base, and the second's was left
  // alone.
  EXPECT_THAT(Only(Take(), "barrel.D"), ElementsAre("barrel.Disabled", "barrel.Destroyed"));
}

TEST_F(ObjectTemplate, TemplateThatThrowsInAHookLeavesTheRuntimeSound) {
  BrokenTemplate broken;
  Probe& spawner = Spawn("spawner");
  spawner.journalFrames = false;
  // The exception passes out of Build and Instantiate into this hook, where the runtime catches it
  // and logs it as one error, so Step returns normally.
  spawner.on["FirstFrame"] = [&broken](Probe& self) { self.GetRuntime().Instantiate(broken); };
  runtime.Step();
  EXPECT_EQ(Errors(), 1);
  EXPECT_TRUE(capture.Contains("template file vanished\n  in Probe.OnFirstFrame on 'spawner'"));
  Take();
  Spawn("later");  // hooks run at once again: nothing is left counting as a build in progress
  EXPECT_THAT(Take(), ElementsAre("later.Created", "later.Enabled"));
}

}  // namespace
}  // namespace engine_test
