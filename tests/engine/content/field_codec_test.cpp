// FieldCodec: authored JSON values read into fields of each supported kind.

#include "engine/content/field_codec.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "content_test_support.h"
#include "engine/content/read_context.h"

namespace {

using content_test::ProbeMode;
using content_test::ProbeMover;
using engine::content::ReadContext;
using testing::ElementsAre;
using testing::IsEmpty;

// One accepted input: `fields` holds members without the outer braces, which Read() adds, and
// `expect` checks the component they were read into.
struct GoodValue {
  const char* fields;
  std::function<void(const ProbeMover&)> expect;
};

class ContentFieldCodec : public testing::Test {
 protected:
  ContentFieldCodec() {
    content_test::RegisterProbes(registry);
    // Stands in for the objects of a file, so that "#spawn" and "#other" name something declared.
    // "other" is declared with a ProbeMover component, "spawn" with none.
    declarations = {{"spawn", {}}, {"other", {registry.FindComponent("ProbeMover")}}};
  }

  /// Reads `fields` (a JSON object's members) into a fresh ProbeMover while checking.
  std::unique_ptr<ProbeMover> Read(const std::string& fields, std::vector<engine::content::ContentError>& errors) {
    // Points into the registry, which must therefore outlive its use here. The lookup is
    // dereferenced unchecked and relies on RegisterProbes() having run in the constructor.
    const engine::content::ComponentType& type = *registry.FindComponent("ProbeMover");
    auto mover = std::make_unique<ProbeMover>();
    // Check mode collects problems in the context instead of stopping at the first, so one call
    // can return several errors.
    ReadContext context(ReadContext::Mode::Check, registry, nullptr, "probe.json");
    // Must come before ReadFields(), which needs the declarations to check "#name" references.
    context.SetDeclarations(&declarations);
    context.ReadFields(type, type.self(*mover), nlohmann::json::parse("{" + fields + "}"));
    // Replaces whatever the caller's vector held, so errors of an earlier read cannot leak into
    // the next case.
    errors = context.TakeErrors();
    return mover;
  }

  engine::content::Registry registry;
  engine::content::ObjectDeclarations declarations;
};

TEST_F(ContentFieldCodec, ReadsEverySupportedKind) {
  // The cases cover the edges of each kind: both int32 limits, a whole number for a float, an enum
  // given by name or by number (7 is Fly, 0 is Walk), and null for references. A null inside a
  // list keeps its slot, so ["#spawn", null] gives two waypoints.
  const GoodValue cases[] = {
      {R"("flag": true)", [](const ProbeMover& m) { EXPECT_TRUE(m.flag); }},
      {R"("count": -2147483648)", [](const ProbeMover& m) { EXPECT_EQ(m.count, INT32_MIN); }},
      {R"("count": 2147483647)", [](const ProbeMover& m) { EXPECT_EQ(m.count, INT32_MAX); }},
      {R"("speed": 3)", [](const ProbeMover& m) { EXPECT_FLOAT_EQ(m.speed, 3.0f); }},
      {R"("speed": -0.25)", [](const ProbeMover& m) { EXPECT_FLOAT_EQ(m.speed, -0.25f); }},
      {R"("precise": 0.1)", [](const ProbeMover& m) { EXPECT_DOUBLE_EQ(m.precise, 0.1); }},
      {R"("label": "Zoë")", [](const ProbeMover& m) { EXPECT_EQ(m.label, "Zoë"); }},
      {R"("mode": "Run")", [](const ProbeMover& m) { EXPECT_EQ(m.mode, ProbeMode::Run); }},
      {R"("mode": 7)", [](const ProbeMover& m) { EXPECT_EQ(m.mode, ProbeMode::Fly); }},
      {R"("modes": ["Fly", 0])",
       [](const ProbeMover& m) { EXPECT_THAT(m.modes, ElementsAre(ProbeMode::Fly, ProbeMode::Walk)); }},
      {R"("size": [1, 2])", [](const ProbeMover& m) { EXPECT_EQ(m.size, glm::vec2(1, 2)); }},
      {R"("offset": [1, -2, 3.5])", [](const ProbeMover& m) { EXPECT_EQ(m.offset, glm::vec3(1, -2, 3.5f)); }},
      {R"("color": [0.5, 0.25, 0, 1])", [](const ProbeMover& m) { EXPECT_EQ(m.color, glm::vec4(0.5f, 0.25f, 0, 1)); }},
      {R"("target": "#spawn", "buddy": "#other", "waypoints": ["#spawn", null])",
       [](const ProbeMover& m) { EXPECT_EQ(m.waypoints.size(), 2u); }},
      {R"("levels": null, "spawn": null, "target": null)", [](const ProbeMover& m) { EXPECT_FALSE(m.levels); }},
      {R"("entries": [ { "label": "A", "number": 2, "unlock": true, "scores": [5] }, {} ])",
       [](const ProbeMover& m) {
         // Guards the indexing below. A failed ASSERT returns only from this lambda, so the loop
         // goes on to the next case.
         ASSERT_EQ(m.entries.size(), 2u);
         EXPECT_EQ(m.entries[0].label, "A");
         EXPECT_EQ(m.entries[0].number, 2);
         EXPECT_TRUE(m.entries[0].unlock);
         EXPECT_THAT(m.entries[0].scores, ElementsAre(5));
         // The second entry was authored as {}, so its fields keep their defaults.
         EXPECT_EQ(m.entries[1].number, 0);
       }},
  };
  for (const GoodValue& c : cases) {
    SCOPED_TRACE(c.fields);
    std::vector<engine::content::ContentError> errors;
    std::unique_ptr<ProbeMover> mover = Read(c.fields, errors);
    // Checked before the values, so a refused input shows its error text and not just a wrong
    // field.
    EXPECT_THAT(errors, IsEmpty()) << content_test::Describe(errors);
    c.expect(*mover);
  }
}

TEST_F(ContentFieldCodec, ABadValueNamesItsPathAndLeavesTheFieldAlone) {
  std::vector<engine::content::ContentError> errors;
  // Two bad values in one read: a string for a number, and 2.5 for an integer, which is refused
  // rather than truncated. The good empty entry before it makes the reported index 1.
  std::unique_ptr<ProbeMover> mover = Read(R"("speed": "fast", "entries": [ {}, { "number": 2.5 } ])", errors);
  ASSERT_EQ(errors.size(), 2u) << content_test::Describe(errors);
  // The error for entries comes first although speed is authored first: nlohmann::json keeps
  // object members sorted by key, not in authored order.
  EXPECT_EQ(errors[0].ToString(), "probe.json: /entries/1/number: expected an integer");
  EXPECT_EQ(errors[1].ToString(), "probe.json: /speed: expected a number");
  // Still the value of a fresh probe, so the refused string did not reset the field to zero.
  EXPECT_FLOAT_EQ(mover->speed, 1.0f);
}

// Rotating `axis` by the rotation read from `euler` (degrees about x, y, z) must give `expected`.
struct RotationCase {
  glm::vec3 euler;
  glm::vec3 axis;
  glm::vec3 expected;
};

TEST_F(ContentFieldCodec, RotationIsEulerDegreesRollThenPitchThenYaw) {
  const glm::vec3 forward(0, 0, 1), right(1, 0, 0), up(0, 1, 0);
  // The combined cases tell the orders apart. With {90, 90, 0}, pitch first turns forward to (0,
  // -1, 0) and yaw leaves it there; yaw first would give (1, 0, 0). With {0, 90, 90}, roll turns
  // up to (-1, 0, 0) and yaw then takes it to (0, 0, 1); yaw first would leave up alone and end at
  // (-1, 0, 0).
  const RotationCase cases[] = {
      {{0, 90, 0}, forward, {1, 0, 0}},                                  // yaw right
      {{90, 0, 0}, forward, {0, -1, 0}},                                 // pitch down
      {{0, 0, 90}, up, {-1, 0, 0}},                                      // roll
      {{90, 90, 0}, forward, {0, -1, 0}},                                // pitch before yaw: still looking down
      {{90, 90, 0}, right, {0, 0, -1}},   {{0, 90, 90}, up, {0, 0, 1}},  // roll before yaw
  };
  for (const RotationCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    ReadContext context(ReadContext::Mode::Check, registry, nullptr, "probe.json");
    glm::quat q;
    ASSERT_TRUE(context.ReadRotation(nlohmann::json{c.euler.x, c.euler.y, c.euler.z}, q));
    // Compares the turned vector, not the quaternion, since q and -q are the same rotation. The
    // tolerance absorbs float rounding in the sines and cosines.
    EXPECT_NEAR(glm::distance(q * c.axis, c.expected), 0.0f, 1e-5f);
  }
}

}  // namespace
