// LayerTable and LayerMask: layer names, the pairs that never touch, and sets of layers.

#include "engine/core/layer_table.h"

#include <gtest/gtest.h>

namespace {

using engine::LayerMask;
using engine::LayerTable;

TEST(LayerTable, HelloNamesAndIgnoredPairs) {
  LayerTable layers;
  layers.SetName(5, "Ground");
  layers.SetName(7, "Enemy");
  // A layer can be paired with itself; this keeps enemies from touching each other while they
  // still touch the ground.
  layers.SetIgnored(7, 7);

  EXPECT_EQ(layers.IndexOf("Ground"), 5);
  EXPECT_EQ(layers.NameOf(7), "Enemy");
  EXPECT_FALSE(layers.Collides(7, 7));
  EXPECT_TRUE(layers.Collides(5, 7));
  EXPECT_EQ(layers.MaskOf({"Ground", "Enemy"}), LayerMask::Of(5) | LayerMask::Of(7));
}

TEST(LayerTable, StartsWithDefaultAloneAndEveryPairTouching) {
  const LayerTable layers;
  EXPECT_EQ(layers.IndexOf("Default"), 0);
  EXPECT_EQ(layers.DescribeNames(), "0 Default");
  for (int a = 0; a < LayerTable::kLayerCount; ++a) {
    EXPECT_EQ(layers.CollisionMask(a), LayerMask::Everything()) << a;
    // Layer 0 is left out because it starts with the name Default.
    if (a > 0) {
      EXPECT_EQ(layers.NameOf(a), "") << a;
    }
  }
}

TEST(LayerTable, IgnoringIsSymmetricAndCanBeUndone) {
  LayerTable layers;
  layers.SetIgnored(3, 30);
  EXPECT_FALSE(layers.Collides(3, 30));
  EXPECT_FALSE(layers.Collides(30, 3));
  // Each layer has its own mask, so ignoring one pair clears a bit in two of them: bit 30 for
  // layer 3 and bit 3 for layer 30.
  EXPECT_EQ(layers.CollisionMask(3), ~LayerMask::Of(30));
  EXPECT_EQ(layers.CollisionMask(30), ~LayerMask::Of(3));
  EXPECT_TRUE(layers.Collides(3, 3));

  // The pair is given the other way round on purpose: either order has to undo the same entry.
  layers.SetIgnored(30, 3, false);
  EXPECT_TRUE(layers.Collides(3, 30));
  EXPECT_EQ(layers.CollisionMask(30), LayerMask::Everything());
}

TEST(LayerTable, UnknownNamesAndLayersOutsideTheRangeCountForNothing) {
  LayerTable layers;
  layers.SetName(31, "Last");
  layers.SetName(32, "Beyond");  // ignored
  layers.SetIgnored(-1, 0);      // ignored
  EXPECT_EQ(layers.IndexOf("Beyond"), -1);
  // Unnamed layers read back as an empty name, yet looking up an empty name must not find the
  // first of them, layer 1.
  EXPECT_EQ(layers.IndexOf(""), -1);
  EXPECT_EQ(layers.NameOf(32), "");
  EXPECT_FALSE(layers.Collides(0, 32));
  EXPECT_EQ(layers.CollisionMask(-1), LayerMask::Nothing());
  EXPECT_EQ(layers.MaskOf({"Last", "Nope"}), LayerMask::Of(31));
  EXPECT_EQ(layers.DescribeNames(), "0 Default, 31 Last");

  // Clearing takes the built-in Default away too, so layer 0 is no longer found by name.
  layers.ClearNames();
  EXPECT_EQ(layers.IndexOf("Default"), -1);
  EXPECT_EQ(layers.DescribeNames(), "none");
}

TEST(LayerMask, HoldsOneBitPerLayer) {
  const LayerMask mask = LayerMask::Of(0) | LayerMask::Of(31);
  EXPECT_EQ(mask.bits, 0x80000001u);
  EXPECT_TRUE(mask.Contains(31));
  EXPECT_FALSE(mask.Contains(1));
  // Shifting a 32-bit value by 32 or by -1 is undefined in C++, so the range has to be tested
  // before the bit.
  EXPECT_FALSE(mask.Contains(32));
  EXPECT_FALSE(LayerMask::Everything().Contains(-1));
  EXPECT_TRUE(LayerMask::Of(40).Empty());
  EXPECT_EQ((~mask & LayerMask::Of(31)), LayerMask::Nothing());
}

}  // namespace
