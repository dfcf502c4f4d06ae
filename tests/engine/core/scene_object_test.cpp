/*
 * Exercises scene objects through the shared test world: poses and parenting, activity, messages,
 * copying and the notices sent when something moves. Tests build small hierarchies, act on them,
 * and then read back poses, the captured log or the journal in which probes write their hook
 * calls. Take() hands over the journal's entries and empties it, so tests call it first to drop
 * the set-up entries. The later tests compare kept world poses with ones worked out afresh, and
 * count how often a frame service hears of a move.
 */
#include "engine/core/scene_object.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "test_world.h"

namespace engine_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using SceneObject = World;

TEST_F(SceneObject, HelloHierarchy) {
  // A turret on a tank: the turret's pose is relative to the tank's.
  engine::SceneObject& tank = runtime.CreateObject("Tank");
  tank.localPosition = {10.0f, 0.0f, 0.0f};
  tank.localRotation = kQuarterTurnAboutY;
  engine::SceneObject& turret = runtime.CreateObject("Turret");
  turret.SetParent(&tank, false);
  turret.localPosition = {0.0f, 1.0f, 2.0f};

  EXPECT_EQ(turret.Parent(), &tank);
  EXPECT_EQ(tank.FindChild("Turret"), &turret);
  EXPECT_EQ(&turret.Root(), &tank);
  // The quarter turn takes local +Z to world +X, so the offset (0, 1, 2) becomes (2, 1, 0). Adding
  // the tank's (10, 0, 0) gives (12, 1, 0).
  ExpectNear(turret.Position(), {12.0f, 1.0f, 0.0f});
  ExpectNear(turret.Forward(), {1.0f, 0.0f, 0.0f});
  ExpectNear(turret.Right(), {0.0f, 0.0f, -1.0f});
  ExpectNear(turret.Up(), {0.0f, 1.0f, 0.0f});
}

TEST_F(SceneObject, SetParentKeepsTheWorldPoseOnlyWhenAsked) {
  for (bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "keeping the world pose" : "keeping the local pose");
    engine::SceneObject& parent = runtime.CreateObject("Parent");
    parent.localPosition = {0.0f, 0.0f, 5.0f};
    parent.localRotation = kQuarterTurnAboutY;
    parent.localScale = glm::vec3(2.0f);
    engine::SceneObject& child = runtime.CreateObject("Child");
    child.localPosition = {1.0f, 0.0f, 0.0f};
    child.SetParent(&parent, keep);
    if (keep) {
      // The child was a root at (1, 0, 0), so keeping the world pose means its local pose must
      // change to cancel the parent's move, turn and scale.
      ExpectNear(child.Position(), {1.0f, 0.0f, 0.0f});
      // The dot product of two unit quaternions is 1 when they are the same, so this says that the
      // child still has no world rotation.
      EXPECT_NEAR(glm::dot(child.Rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)), 1.0f, 1e-5f);
    } else {
      ExpectNear(child.localPosition, {1.0f, 0.0f, 0.0f});
      // In numbers, (1, 0, 0) doubles to (2, 0, 0), turns to (0, 0, -2) and moves by (0, 0, 5) to
      // (0, 0, 3).
      ExpectNear(child.Position(), {0.0f, 0.0f, 3.0f});  // turned a quarter, doubled, moved
    }
    // Without a second argument SetParent keeps the world pose, so in both rounds the child must
    // stay where it was under the parent.
    child.SetParent(nullptr);
    EXPECT_EQ(child.Parent(), nullptr);
    EXPECT_THAT(parent.Children(), IsEmpty());
    ExpectNear(child.Position(), keep ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(0.0f, 0.0f, 3.0f));
  }
}

TEST_F(SceneObject, SetPositionAndRotationWorkInWorldSpace) {
  engine::SceneObject& parent = runtime.CreateObject("Parent");
  parent.localPosition = {3.0f, 0.0f, 0.0f};
  parent.localRotation = kQuarterTurnAboutY;
  engine::SceneObject& child = runtime.CreateObject("Child");
  child.SetParent(&parent);
  child.SetPosition({3.0f, 0.0f, 4.0f});
  ExpectNear(child.Position(), {3.0f, 0.0f, 4.0f});
  // Relative to the parent the target is (3, 0, 4) - (3, 0, 0) = (0, 0, 4), and undoing the
  // quarter turn takes +Z to -X, which gives (-4, 0, 0).
  ExpectNear(child.localPosition, {-4.0f, 0.0f, 0.0f});
  // The identity is meant in world space, so the child's local rotation has to cancel the parent's
  // quarter turn for Forward to be +Z again.
  child.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  ExpectNear(child.Forward(), {0.0f, 0.0f, 1.0f});
}

TEST_F(SceneObject, SetParentRefusesToMakeACycle) {
  engine::SceneObject& a = runtime.CreateObject("A");
  engine::SceneObject& b = runtime.CreateObject("B");
  b.SetParent(&a);
  // Both this call and the next would close a loop, one through B and one directly. They are
  // refused with one error apiece and leave the existing links as they were.
  a.SetParent(&b);
  a.SetParent(&a);
  EXPECT_EQ(a.Parent(), nullptr);
  EXPECT_EQ(b.Parent(), &a);
  EXPECT_EQ(Errors(), 2);
  EXPECT_TRUE(capture.Contains("Cannot parent 'A' under its own child 'B'"));
}

TEST_F(SceneObject, ParentingUnderAnInactiveObjectDisablesAndBack) {
  engine::SceneObject& box = runtime.CreateObject("Box");
  box.SetActive(false);
  Probe& probe = Spawn("p");
  // Turns off the per-frame entries, so the journal holds hook calls alone.
  probe.journalFrames = false;
  Take();
  probe.Object().SetParent(&box);
  EXPECT_FALSE(probe.Object().ActiveInHierarchy());
  // The probe's own flag stays on under an inactive parent. That is why leaving the box is enough
  // to enable it again, with no SetActive call and no frame in between.
  EXPECT_TRUE(probe.Object().ActiveSelf());
  probe.Object().SetParent(nullptr);
  EXPECT_THAT(Take(), ElementsAre("p.Disabled", "p.Enabled"));
}

TEST_F(SceneObject, SendMessageCallsEveryComponentThatHasTheMethod) {
  engine::SceneObject& object = runtime.CreateObject("Ogre");
  AddProbe(object, "first");
  // A component without the method sits between the two probes, to show that it is passed over
  // without an error and does not end the search.
  object.AddComponent<Unregistered>();
  AddProbe<LateProbe>(object, "second");
  Take();
  EXPECT_TRUE(object.SendMessage("Ping"));
  EXPECT_THAT(Take(), ElementsAre("first.Ping", "second.Ping"));
  EXPECT_EQ(Errors(), 0);
}

TEST_F(SceneObject, SendMessageConvertsTheArgumentOrLogsAndGoesOn) {
  engine::SceneObject& object = runtime.CreateObject("Ogre");
  Probe& probe = AddProbe(object, "ogre");
  probe.journalFrames = false;
  Take();
  object.SendMessage("TakeDamage", 3);  // an int where a float is expected
  object.SendMessage("TakeDamage", 2.5f);
  EXPECT_THAT(Take(), ElementsAre("ogre.TakeDamage 3", "ogre.TakeDamage 2.5"));
  // Both calls got through: 100 - 3 - 2.5 = 94.5.
  EXPECT_FLOAT_EQ(probe.health, 94.5f);

  // The result says that a receiver was found, not that the call succeeded: the argument can't be
  // converted, so the health below stays the same.
  EXPECT_TRUE(object.SendMessage("TakeDamage", std::string("lots")));
  EXPECT_EQ(Errors(), 1);
  EXPECT_TRUE(capture.Contains("TakeDamage expects a number but was given a string"));
  EXPECT_FLOAT_EQ(probe.health, 94.5f);
  runtime.Step();  // the game goes on
  EXPECT_EQ(probe.ticks, 1);
}

TEST_F(SceneObject, SendMessageWithoutAReceiverLogsAnError) {
  engine::SceneObject& object = runtime.CreateObject("Rock");
  object.AddComponent<Unregistered>();
  AddProbe(object, "p");
  EXPECT_FALSE(object.SendMessage("Fly"));
  // Two components lack the method, yet the message is logged once for the whole send.
  EXPECT_EQ(capture.Count("SendMessage Fly has no receiver on 'Rock'!"), 1);
  EXPECT_EQ(Errors(), 1);
}

TEST_F(SceneObject, InstantiateCopiesComponentsAndChildren) {
  engine::SceneObject& original = runtime.CreateObject("Orc");
  original.tag = "Enemy";
  original.layer = 3;
  original.localPosition = {1.0f, 2.0f, 3.0f};
  Probe& brain = AddProbe(original, "orc");
  brain.health = 40.0f;
  brain.journalFrames = false;
  engine::SceneObject& axe = runtime.CreateObject("Axe");
  axe.SetParent(&original, false);
  axe.localPosition = {0.5f, 0.0f, 0.0f};
  AddProbe(axe, "axe").journalFrames = false;
  // The original has its first frame here, so a later FirstFrame entry can come only from the
  // copies.
  runtime.Step();
  Take();
  // Only copies run this: it shows that the copy's children are there before its hooks run.
  brain.on["Created"] = [](Probe& self) {
    // The handler is copied along with the component. The original was created before the handler
    // was set, so it runs for the copy alone.
    engine::SceneObject* child = self.Object().FindChild("Axe");
    self.Note(child && child->GetComponent<Probe>() ? "sees its axe" : "has no axe yet");
  };

  engine::SceneObject& copy = runtime.Instantiate(original);
  // The copies keep their originals' labels. The parent gets both Created and Enabled before its
  // child gets either, although the child is already attached by then.
  EXPECT_THAT(Take(), ElementsAre("orc.Created", "orc.sees its axe", "orc.Enabled", "axe.Created", "axe.Enabled"));
  // The suffix goes on the top object alone; the copied child below is still called "Axe".
  EXPECT_EQ(copy.name, "Orc(Clone)");
  EXPECT_EQ(copy.tag, "Enemy");
  EXPECT_EQ(copy.layer, 3);
  EXPECT_EQ(copy.Parent(), nullptr);
  ExpectNear(copy.localPosition, original.localPosition);
  ASSERT_EQ(copy.Children().size(), 1u);
  engine::SceneObject& axeCopy = *copy.Children()[0];
  EXPECT_EQ(axeCopy.name, "Axe");
  EXPECT_NE(&axeCopy, &axe);
  // The axe's local offset (0.5, 0, 0) is added to the copied orc's (1, 2, 3).
  ExpectNear(axeCopy.Position(), {1.5f, 2.0f, 3.0f});
  Probe* brainCopy = copy.GetComponent<Probe>();
  ASSERT_NE(brainCopy, nullptr);
  EXPECT_NE(brainCopy, &brain);
  EXPECT_FLOAT_EQ(brainCopy->health, 40.0f);

  // The count is taken as a starting point, so the check below doesn't depend on whether the copy
  // began with the original's ticks.
  int ticks = brainCopy->ticks;
  runtime.Step();
  EXPECT_THAT(Take(), ElementsAre("orc.FirstFrame", "axe.FirstFrame"));
  // The original goes during the next frame. The copy ticks in that frame and in the one before
  // it, hence the two extra ticks expected below.
  runtime.Destroy(original);
  runtime.Step();
  Take();
  EXPECT_EQ(runtime.Find("Orc(Clone)"), &copy);
  EXPECT_EQ(brainCopy->ticks, ticks + 2);  // the copy lives on without its original
  EXPECT_EQ(Errors(), 0);
}

TEST_F(SceneObject, InstantiateSkipsComponentsThatCannotBeCopied) {
  engine::SceneObject& original = runtime.CreateObject("Statue");
  original.AddComponent<Unregistered>();
  AddProbe(original, "statue");
  engine::SceneObject& copy = runtime.Instantiate(original);
  // The component that can't be copied is dropped with one error, while the rest of the object is
  // still copied.
  EXPECT_EQ(copy.Components().size(), 1u);
  EXPECT_NE(copy.GetComponent<Probe>(), nullptr);
  EXPECT_EQ(Errors(), 1);
  EXPECT_TRUE(capture.Contains("cannot be copied"));
}

TEST_F(SceneObject, InstantiateUnderAParentTakesItsSceneAndActivity) {
  engine::SceneObject& original = runtime.CreateObject("Gem");
  original.localPosition = {1.0f, 0.0f, 0.0f};
  AddProbe(original, "gem");
  engine::SceneObject& chest = runtime.CreateObject("Chest");
  chest.localPosition = {0.0f, 0.0f, 10.0f};
  // Puts the chest in another scene than the gem, so the check on the copy's scene can tell the
  // parent's scene from the original's.
  runtime.DontDestroyOnLoad(chest);
  chest.SetActive(false);
  Take();

  engine::SceneObject& copy = runtime.Instantiate(original, &chest);
  EXPECT_EQ(copy.Parent(), &chest);
  EXPECT_EQ(&copy.GetScene(), &runtime.PersistentScene());
  // The copy keeps the original's local pose, here (1, 0, 0), and reads it relative to the chest
  // at (0, 0, 10).
  ExpectNear(copy.Position(), {1.0f, 0.0f, 10.0f});
  EXPECT_THAT(journal, IsEmpty());  // inside an inactive parent: no hooks yet
  chest.SetActive(true);
  EXPECT_THAT(Take(), ElementsAre("gem.Created", "gem.Enabled"));
}

TEST_F(SceneObject, InstantiateOfAnInactiveObjectMakesAnInactiveCopy) {
  engine::SceneObject& original = runtime.CreateObject("Ghost");
  AddProbe(original, "ghost");
  original.SetActive(false);
  Take();
  engine::SceneObject& copy = runtime.Instantiate(original);
  EXPECT_FALSE(copy.ActiveSelf());
  // Frames alone must not wake an inactive copy; its Created hook waits for the first activation
  // below.
  Steps(2);
  EXPECT_THAT(journal, IsEmpty());
  copy.SetActive(true);
  EXPECT_THAT(Take(), ElementsAre("ghost.Created", "ghost.Enabled"));
}

// --- Moves told to the frame services

/// The world matrix worked out afresh through the parents, to hold the kept one against.
glm::mat4 WalkedToWorld(const engine::SceneObject& object) {
  // Matrices apply from right to left, so a point is scaled, then turned, then moved. The tests
  // compare with == and no tolerance, so another order or grouping of the products could fail
  // through rounding alone.
  const glm::mat4 local = glm::translate(glm::mat4(1.0f), object.localPosition.Value()) *
                          glm::mat4_cast(object.localRotation.Value()) *
                          glm::scale(glm::mat4(1.0f), object.localScale.Value());
  return object.Parent() ? WalkedToWorld(*object.Parent()) * local : local;
}

TEST_F(SceneObject, AKeptWorldPoseFollowsEveryChangeAboveIt) {
  // A lamp on an arm on a crane; the lamp's world pose is read, then something above it (or the lamp
  // itself) changes, twice in one move epoch, and the lamp reads again.
  engine::SceneObject& crane = runtime.CreateObject("Crane");
  engine::SceneObject& arm = runtime.CreateObject("Arm");
  engine::SceneObject& lamp = runtime.CreateObject("Lamp");
  engine::SceneObject& dock = runtime.CreateObject("Dock");
  dock.localPosition = {0.0f, 0.0f, -7.0f};
  arm.SetParent(&crane, false);
  lamp.SetParent(&arm, false);
  arm.localPosition = {0.0f, 4.0f, 1.0f};
  lamp.localPosition = {0.5f, 0.0f, 2.0f};
  // Grows before each change, so a value built from it differs from the last one and a stale pose
  // can't match by chance.
  float step = 0.0f;
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"crane's position assigned",
       [&] {
         crane.localPosition = {step, 0.0f, 1.0f};
       }},
      {"crane's rotation multiplied", [&] { crane.localRotation *= kQuarterTurnAboutY; }},
      {"arm's scale assigned", [&] { arm.localScale = glm::vec3(1.0f + step); }},
      {"arm set in world space",
       [&] {
         arm.SetPositionAndRotation({step, 2.0f, 0.0f}, kQuarterTurnAboutY);
       }},
      {"lamp posed locally",
       [&] {
         lamp.SetLocalPose({step, 1.0f, 0.0f}, kQuarterTurnAboutY);
       }},
      {"arm moved to the dock", [&] { arm.SetParent(arm.Parent() == &dock ? &crane : &dock, false); }},
      {"crane set in world space",
       [&] {
         crane.SetPosition({0.0f, step, 0.0f});
       }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    // No new move epoch is started between the rounds. The second change therefore comes after the
    // object was already marked as moved, and must still make the kept pose out of date.
    for (int twice = 0; twice < 2; ++twice) {
      (void)lamp.LocalToWorld();  // kept now
      step += 1.0f;
      change();
      EXPECT_EQ(lamp.LocalToWorld(), WalkedToWorld(lamp));
      EXPECT_EQ(lamp.Position(), glm::vec3(WalkedToWorld(arm) * glm::vec4(lamp.localPosition.Value(), 1.0f)));
      // The product has three factors because the arm's parent, crane or dock, is itself a root.
      // Scales don't enter into it.
      EXPECT_EQ(lamp.Rotation(),
                arm.Parent()->localRotation.Value() * arm.localRotation.Value() * lamp.localRotation.Value());
      // Puts the arm back under the crane, so the second round makes the same move to the dock and
      // the crane change that follows still reaches the lamp.
      if (arm.Parent() == &dock) arm.SetParent(&crane, false);
    }
  }
}

TEST_F(SceneObject, AWorldPoseReadAgainFollowsEveryMoveUpItsParents) {
  // A lamp on a cart on a ship: the lamp's world pose is read, something up the chain moves, and it
  // is read again; it must be what the local poses give now, bit for bit.
  engine::SceneObject& ship = runtime.CreateObject("Ship");
  engine::SceneObject& cart = runtime.CreateObject("Cart");
  engine::SceneObject& lamp = runtime.CreateObject("Lamp");
  engine::SceneObject& dock = runtime.CreateObject("Dock");
  dock.localPosition = {-4.0f, 0.0f, 1.0f};
  cart.SetParent(&ship, false);
  lamp.SetParent(&cart, false);
  cart.localPosition = {1.0f, 0.5f, 0.0f};
  lamp.localPosition = {0.0f, 2.0f, 0.25f};
  // The moves run in this order and build on one another. The dock's position, for instance,
  // affects the lamp only because the cart was put on the dock just before.
  const std::pair<const char*, std::function<void()>> moves[] = {
      {"nothing", [] {}},
      {"the ship's position",
       [&] {
         ship.localPosition = {3.0f, 0.0f, -2.0f};
       }},
      {"the ship's rotation", [&] { ship.localRotation = kQuarterTurnAboutY; }},
      {"the cart's scale", [&] { cart.localScale *= 2.0f; }},
      {"the cart's world pose",
       [&] {
         cart.SetPositionAndRotation({5.0f, 1.0f, 5.0f}, kQuarterTurnAboutY);
       }},
      {"the lamp's local pose",
       [&] {
         lamp.SetLocalPose({0.5f, 1.0f, 0.0f}, kQuarterTurnAboutY);
       }},
      {"the cart moved onto the dock", [&] { cart.SetParent(&dock, false); }},
      {"the dock's position",
       [&] {
         dock.localPosition = {0.0f, -1.0f, 7.0f};
       }},
      {"the cart taken off", [&] { cart.SetParent(nullptr, false); }},
  };
  for (const auto& [what, move] : moves) {
    SCOPED_TRACE(what);
    (void)lamp.Position();  // read once before the move
    move();
    EXPECT_EQ(lamp.LocalToWorld(), WalkedToWorld(lamp));
    // Takes the lamp's local position through the cart's matrix, with 1 as the fourth component so
    // that the translation counts.
    EXPECT_EQ(lamp.Position(), glm::vec3(WalkedToWorld(cart) * glm::vec4(lamp.localPosition.Value(), 1.0f)));
  }
}

/// Writes the name of every object a move is told of.
class MoveRecorder final : public engine::FrameService {
 public:
  // Keeps repeats and order, so a test can see a second notice for the same object.
  void ObjectMoved(engine::SceneObject& object) override { moved.push_back(object.name); }
  std::vector<std::string> moved;
};

TEST_F(SceneObject, EveryWayOfMovingAnObjectIsToldOncePerMoveEpoch) {
  MoveRecorder recorder;
  runtime.AddFrameService(recorder);
  engine::SceneObject& crate = runtime.CreateObject("Crate");
  engine::SceneObject& cart = runtime.CreateObject("Cart");
  const std::pair<const char*, std::function<void()>> moves[] = {
      {"position assigned",
       [&] {
         crate.localPosition = {1.0f, 2.0f, 3.0f};
       }},
      {"position added to", [&] { crate.localPosition += glm::vec3(1.0f, 0.0f, 0.0f); }},
      {"rotation assigned", [&] { crate.localRotation = kQuarterTurnAboutY; }},
      {"rotation multiplied", [&] { crate.localRotation *= kQuarterTurnAboutY; }},
      {"scale assigned", [&] { crate.localScale = glm::vec3(2.0f); }},
      {"scale multiplied", [&] { crate.localScale *= 0.5f; }},
      {"world position set",
       [&] {
         crate.SetPosition({0.0f, 0.0f, 9.0f});
       }},
      {"world rotation set", [&] { crate.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f)); }},
      {"parented keeping its local pose", [&] { crate.SetParent(&cart, false); }},
      {"unparented keeping its world pose", [&] { crate.SetParent(nullptr); }},
      {"marked", [&] { crate.MarkMoved(); }},
  };
  for (const auto& [what, move] : moves) {
    SCOPED_TRACE(what);
    // Opens a fresh epoch for each way of moving; without it the crate would still count as told
    // from the one before.
    runtime.NewMoveEpoch();
    recorder.moved.clear();
    move();
    move();  // told once until a service starts a new epoch
    // The cart must not appear, even when the crate is parented to it, since taking on a child
    // does not move the parent.
    EXPECT_THAT(recorder.moved, ElementsAre("Crate"));
  }
  EXPECT_EQ(crate.Parent(), nullptr);
}

TEST_F(SceneObject, AnObjectSaysWhetherItMovedSinceTheMoveEpochBegan) {
  engine::SceneObject& crate = runtime.CreateObject("Crate");
  engine::SceneObject& cart = runtime.CreateObject("Cart");
  // A change of parent counts as a move, even where the world pose is kept.
  crate.SetParent(&cart);
  EXPECT_TRUE(crate.MovedThisEpoch());
  runtime.NewMoveEpoch();
  EXPECT_FALSE(crate.MovedThisEpoch());
  (void)crate.LocalToWorld();  // reading a pose moves nothing
  (void)crate.Position();
  EXPECT_FALSE(crate.MovedThisEpoch());
  cart.localPosition = {1.0f, 0.0f, 0.0f};
  EXPECT_TRUE(cart.MovedThisEpoch());
  EXPECT_FALSE(crate.MovedThisEpoch());  // a child moved with its parent is found through the parent
  runtime.NewMoveEpoch();
  EXPECT_FALSE(cart.MovedThisEpoch());
  // Leaving the parent marks the child alone; the parent it leaves has not moved.
  crate.SetParent(nullptr, false);
  EXPECT_TRUE(crate.MovedThisEpoch());
  EXPECT_FALSE(cart.MovedThisEpoch());
}

TEST_F(SceneObject, APoseFieldReadsAsItsValueAndACopyOfItBelongsToNoObject) {
  MoveRecorder recorder;
  runtime.AddFrameService(recorder);
  engine::SceneObject& crate = runtime.CreateObject("Crate");
  crate.localPosition = {1.0f, 2.0f, 3.0f};
  runtime.NewMoveEpoch();
  recorder.moved.clear();

  // With auto the copy has the field's own type rather than a plain vector, so the assignments
  // below go through the same operators that report moves for the crate.
  auto copy = crate.localPosition;
  copy = glm::vec3(7.0f);
  copy += glm::vec3(1.0f);
  EXPECT_THAT(recorder.moved, IsEmpty());
  ExpectNear(copy, glm::vec3(8.0f));
  ExpectNear(crate.localPosition, {1.0f, 2.0f, 3.0f});
  EXPECT_FLOAT_EQ(crate.localPosition.Value().y, 2.0f);
  // The field takes part in vector arithmetic directly: (1, 2, 3) - (1, 2, 0) leaves (0, 0, 3),
  // whose length is 3.
  EXPECT_FLOAT_EQ(glm::length(crate.localPosition - glm::vec3(1.0f, 2.0f, 0.0f)), 3.0f);
}

}  // namespace
}  // namespace engine_test
