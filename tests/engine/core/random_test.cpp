#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace engine_test {
namespace {

std::vector<double> Values(engine::Random& random, int count) {
  std::vector<double> out;
  for (int i = 0; i < count; ++i) out.push_back(random.Value());
  return out;
}

TEST(Random, HelloSeededRolls) {
  // The same seed gives the same game: replays and tests depend on it.
  engine::Random a(42);
  engine::Random b(42);
  EXPECT_EQ(Values(a, 100), Values(b, 100));
  engine::Random c(43);
  EXPECT_NE(Values(a, 100), Values(c, 100));
  a.Seed(42);
  b.Seed(42);
  EXPECT_EQ(a.Range(1, 7), b.Range(1, 7));
}

TEST(Random, SequenceIsTheSameOnEveryPlatform) {
  // The standard fixes the 10000th output of a default-seeded 64-bit Mersenne twister; Value keeps
  // its top 53 bits.
  engine::Random random(5489);
  double value = 0.0;
  for (int i = 0; i < 10000; ++i) value = random.Value();
  EXPECT_EQ(value, static_cast<double>(9981545732273789042ull >> 11) / 9007199254740992.0);
}

TEST(Random, RangesStayInBounds) {
  engine::Random random(7);
  struct IntCase {
    int min, max;  // [min, max)
  };
  for (IntCase c : {IntCase{0, 1}, IntCase{1, 7}, IntCase{-5, 5}, IntCase{INT_MIN, INT_MAX}, IntCase{10, 12}}) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
    bool sawMin = false;
    for (int i = 0; i < 2000; ++i) {
      int v = random.Range(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max);
      sawMin |= v == c.min;
    }
    if (static_cast<long long>(c.max) - c.min <= 10) {
      EXPECT_TRUE(sawMin);
    }
  }
  EXPECT_EQ(random.Range(5, 5), 5);  // empty: the minimum
  EXPECT_EQ(random.Range(5, 2), 5);

  for (int i = 0; i < 2000; ++i) {
    float f = random.Range(-2.5f, 2.5f);
    ASSERT_GE(f, -2.5f);
    ASSERT_LE(f, 2.5f);
    double d = random.Value();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
  }
  EXPECT_EQ(random.Range(3.0f, 3.0f), 3.0f);
}

}  // namespace
}  // namespace engine_test
