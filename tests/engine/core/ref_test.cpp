/*
 * Pins down how a Ref follows a Trackable target: it reads as empty once the target is destroyed,
 * and reaching through it then throws. Plain Thing objects show this with ordinary C++ lifetimes,
 * and a Probe shows it with the runtime, where a destroyed component lasts until the end of the
 * frame.
 */
#include "engine/core/ref.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "test_world.h"

namespace engine_test {
namespace {

using Ref = World;

struct Thing : engine::Trackable {
  int value = 0;
};

TEST_F(Ref, HelloRefReadsEmptyOnceTheTargetIsGone) {
  // Hold a Ref instead of a pointer: test it before use, and it never dangles.
  auto thing = std::make_unique<Thing>();
  engine::Ref<Thing> ref(*thing);
  ASSERT_TRUE(ref);
  ref->value = 3;
  EXPECT_EQ(thing->value, 3);
  thing.reset();
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_TRUE(ref == nullptr);
}

TEST_F(Ref, GoingThroughAnEmptyRefThrows) {
  engine::Ref<Thing> never;
  auto gone = std::make_unique<Thing>();
  engine::Ref<Thing> destroyed(gone.get());
  gone.reset();
  // Never assigned and assigned but since destroyed have to fail alike.
  for (const engine::Ref<Thing>* ref : {&never, &destroyed}) {
    EXPECT_THROW((void)(*ref)->value, engine::MissingReferenceError);
    EXPECT_THROW((void)**ref, engine::MissingReferenceError);
  }
  try {
    (void)never->value;
  } catch (const engine::MissingReferenceError& e) {
    EXPECT_NE(std::string(e.what()).find("has been destroyed or was never assigned"), std::string::npos);
  }
}

TEST_F(Ref, CopyOfATargetIsADifferentTarget) {
  Thing original;
  // The optional lets the copy be destroyed while the original lives on.
  std::optional<Thing> copy(original);
  engine::Ref<Thing> toOriginal(original);
  engine::Ref<Thing> toCopy(*copy);
  EXPECT_EQ(toOriginal.Get(), &original);
  EXPECT_EQ(toCopy.Get(), &*copy);
  copy.reset();
  EXPECT_FALSE(toCopy);
  EXPECT_TRUE(toOriginal);
  Thing assigned;
  engine::Ref<Thing> toAssigned(assigned);
  assigned = original;  // assignment keeps the identity
  EXPECT_EQ(toAssigned.Get(), &assigned);
}

TEST_F(Ref, RefsCompareByTargetAndConvertToBases) {
  Probe& probe = Spawn("p");
  engine::Ref<Probe> a(probe);
  engine::Ref<Probe> b(&probe);
  // Converting to a base keeps following the same object, so this one empties together with a and
  // b below.
  engine::Ref<engine::Component> base(a);
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a == &probe);
  EXPECT_EQ(base.Get(), &probe);
  EXPECT_FALSE(a == engine::Ref<Probe>());
  EXPECT_TRUE(engine::Ref<Probe>(nullptr) == engine::Ref<Probe>());
  runtime.Destroy(probe);
  EXPECT_TRUE(base);  // until the end of the frame
  runtime.Step();
  EXPECT_FALSE(base);
  EXPECT_FALSE(a);
  // Losing the target keeps the two equal: both now compare as empty.
  EXPECT_TRUE(a == b);
}

}  // namespace
}  // namespace engine_test
