/*
 * Checks that drawers registered under a name all append to one shared draw list, in the order the
 * names were first added.
 */
#include "engine/render/overlays.h"

#include <gtest/gtest.h>

namespace {

using engine::render::Overlays;
using engine::render::WidgetDraw;

TEST(Overlays, DrawersAppendInTheOrderAddedAndANameIsReplacedInPlace) {
  Overlays overlays;
  overlays.Add("ads", [](glm::vec2 screen, std::vector<WidgetDraw>& out) {
    out.push_back(engine::render::FullScreenPanel(screen, {0.0f, 0.0f, 0.0f, 1.0f}));
  });
  overlays.Add("consent", [](glm::vec2, std::vector<WidgetDraw>& out) {
    out.push_back(engine::render::TextLine("Consent", {10.0f, 10.0f}, 20.0f, glm::vec4(1.0f)));
  });
  // Reusing a name swaps the drawer but keeps its slot, so the red panel still comes before the
  // text.
  overlays.Add("ads", [](glm::vec2 screen, std::vector<WidgetDraw>& out) {
    out.push_back(engine::render::FullScreenPanel(screen, {1.0f, 0.0f, 0.0f, 1.0f}));
  });
  std::vector<WidgetDraw> items;
  overlays.Draw({800.0f, 600.0f}, items);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].color, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(items[0].corners[2], glm::vec2(800.0f, 0.0f));
  EXPECT_EQ(items[1].text, "Consent");
  overlays.Remove("ads");
  // The drawers push onto the list they are given, so the earlier two items must go first.
  items.clear();
  overlays.Draw({800.0f, 600.0f}, items);
  EXPECT_EQ(items.size(), 1u);
}

}  // namespace
