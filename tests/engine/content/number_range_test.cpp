// Declared ranges of authored numbers: reading refuses a number outside its field's range, naming the
// field and the range, and leaves the field as it was; the registry lists each field's ranges.

#include "engine/content/number_range.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/content/read_context.h"
#include "engine/content/registry.h"

namespace {

using engine::content::Between;
using engine::content::ReadContext;
using engine::content::ZeroOrBetween;

// One field for each way a range is declared. The defaults matter: a refused value must leave them
// in place, and the first test compares against them.
class RangedProbe : public engine::Component {
 public:
  float radius = 1.0f;
  int count = 3;
  // The default 0 lies below 0.5, the low end of this field's range, and is valid only because
  // zero is allowed separately.
  double delay = 0.0;
  glm::vec3 size{1.0f};
  std::vector<float> times;
};

class NumberRanges : public testing::Test {
 protected:
  NumberRanges() {
    // A vector takes one range per axis, so size.y may reach 10 while x and z may reach 1000. A
    // list takes a single range that applies to its elements.
    registry.AddComponent<RangedProbe>("RangedProbe")
        .Field("radius", &RangedProbe::radius, Between(0.01, 50))
        .Field("count", &RangedProbe::count, Between(0, 100))
        .Field("delay", &RangedProbe::delay, ZeroOrBetween(0.5, 10))
        .Field("size", &RangedProbe::size, {Between(0, 1000), Between(0, 10), Between(0, 1000)})
        .Field("times", &RangedProbe::times, Between(0, 600));
  }
  engine::content::Registry registry;
};

TEST_F(NumberRanges, AValueOutsideItsRangeIsRefusedNamingTheFieldAndTheRange) {
  struct Case {
    const char* fields;
    const char* error;  // empty: accepted
  };
  // clang-format off
  const Case cases[] = {
      {R"({"radius": 0.5})",                 ""},
      {R"({"radius": 50})",                  ""},
      {R"({"radius": 1e15})",                "probe.json: /radius: RangedProbe.radius 1e+15 is outside 0.01..50"},
      {R"({"radius": 0})",                   "probe.json: /radius: RangedProbe.radius 0 is outside 0.01..50"},
      {R"({"radius": -0.5})",                "probe.json: /radius: RangedProbe.radius -0.5 is outside 0.01..50"},
      {R"({"count": 101})",                  "probe.json: /count: RangedProbe.count 101 is outside 0..100"},
      {R"({"delay": 0})",                    ""},
      {R"({"delay": 0.2})",                  "probe.json: /delay: RangedProbe.delay 0.2 is outside 0 or 0.5..10"},
      {R"({"size": [1000, 10, 0]})",         ""},
      {R"({"size": [1e30, 1, 1e30]})",       "probe.json: /size/0: RangedProbe.size[0] 1e+30 is outside 0..1000"},
      {R"({"size": [1, 11, 1]})",            "probe.json: /size/1: RangedProbe.size[1] 11 is outside 0..10"},
      {R"({"times": [0, 600, 601]})",        "probe.json: /times/2: RangedProbe.times 601 is outside 0..600"},
      // A value of the wrong kind is reported as before, once.
      {R"({"radius": "big"})",               "probe.json: /radius: expected a number"},
  };
  // clang-format on
  const engine::content::ComponentType& type = *registry.FindComponent("RangedProbe");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    // Checking and building must refuse the same values with the same text, so each case runs in
    // both modes with a fresh probe and context.
    for (ReadContext::Mode mode : {ReadContext::Mode::Check, ReadContext::Mode::Build}) {
      RangedProbe probe;
      ReadContext context(mode, registry, nullptr, "probe.json");
      context.ReadFields(type, type.self(probe), nlohmann::json::parse(c.fields));
      if (*c.error == '\0') {
        // The streamed message is evaluated only when the expectation fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(context.Errors().empty()) << context.Errors().front().ToString();
        continue;
      }
      // Stops the test before Errors()[0] is read from an empty list.
      ASSERT_EQ(context.Errors().size(), 1u);
      EXPECT_EQ(context.Errors()[0].ToString(), c.error);
      // Nothing of a refused value is applied.
      EXPECT_EQ(probe.radius, 1.0f);
      EXPECT_EQ(probe.count, 3);
      EXPECT_EQ(probe.delay, 0.0);
      // One bad axis refuses the whole vector: [1, 11, 1] does not store its two good axes.
      EXPECT_EQ(probe.size, glm::vec3(1.0f));
      // Likewise for lists: the valid 0 and 600 ahead of 601 are not kept.
      EXPECT_TRUE(probe.times.empty());
    }
  }
}

TEST_F(NumberRanges, TheRegistryListsEachFieldsRanges) {
  const engine::content::ComponentType& type = *registry.FindComponent("RangedProbe");
  const engine::content::FieldInfo* radius = type.FindField("radius");
  ASSERT_TRUE(radius);
  // A plain number has exactly one range; size below has three, in axis order.
  ASSERT_EQ(radius->ranges.size(), 1u);
  // An exact comparison: the limit must be held as a double, since 0.01 stored as a float would
  // not equal 0.01.
  EXPECT_EQ(radius->ranges[0].min, 0.01);
  EXPECT_EQ(radius->ranges[0].max, 50.0);
  EXPECT_EQ(radius->ranges[0].Describe(), "0.01..50");
  const engine::content::FieldInfo* size = type.FindField("size");
  ASSERT_EQ(size->ranges.size(), 3u);
  EXPECT_EQ(size->ranges[1].max, 10.0);
  EXPECT_TRUE(type.FindField("delay")->ranges[0].zeroAllowed);
  EXPECT_TRUE(type.FindField("delay")->ranges[0].Contains(0.0));
  // 0.25 lies in the gap between the allowed zero and the minimum of 0.5, so allowing zero does
  // not widen the range down to it.
  EXPECT_FALSE(type.FindField("delay")->ranges[0].Contains(0.25));
}

}  // namespace
