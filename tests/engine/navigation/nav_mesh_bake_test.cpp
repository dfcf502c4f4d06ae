// BakeNavMesh: what becomes walkable (clearance from edges and walls, slopes, steps, headroom, the
// winding of ground), refusals with reasons, and the bake key.

#include "engine/navigation/nav_mesh_bake.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/navigation/navigation_world.h"

namespace {

using engine::navigation::AppendBoxTriangles;
using engine::navigation::BakeNavMesh;
using engine::navigation::NavBakeKey;
using engine::navigation::NavGeometry;
using engine::navigation::NavigationWorld;
using engine::navigation::NavMeshSettings;

void AddBox(std::vector<glm::vec3>& out, glm::vec3 center, glm::vec3 size,
            const glm::mat4& transform = glm::mat4(1.0f)) {
  AppendBoxTriangles(transform, center, size, out);
}

NavGeometry Floor(float side) {
  NavGeometry g;
  AddBox(g.walkable, {0.0f, -0.5f, 0.0f}, {side, 1.0f, side});
  return g;
}

/// Whether the baked mesh has ground under `point` (within 0.3 m up or down).
bool WalkableAt(const NavGeometry& geometry, const NavMeshSettings& settings, glm::vec3 point) {
  NavigationWorld world;
  EXPECT_EQ(world.Bake(geometry, settings).error, "");
  glm::vec3 onMesh;
  return world.SamplePosition(point, {0.05f, 0.3f, 0.05f}, onMesh);
}

TEST(NavMeshBake, GroundKeepsTheAgentRadiusFromItsEdges) {
  for (float radius : {0.25f, 0.5f, 1.0f}) {
    SCOPED_TRACE(testing::Message() << "radius " << radius);
    NavMeshSettings settings;
    settings.agentRadius = radius;
    auto result = BakeNavMesh(Floor(10.0f), settings);
    ASSERT_EQ(result.error, "");
    ASSERT_TRUE(result.mesh);
    EXPECT_GT(result.mesh->polygonCount, 0);
    // Eroded to whole cells, outlines simplified within 1.3 cells.
    const float tolerance = 1.5f * settings.cellSize;
    EXPECT_NEAR(result.mesh->boundsMin.x, -5.0f + radius, tolerance);
    EXPECT_NEAR(result.mesh->boundsMax.x, 5.0f - radius, tolerance);
    EXPECT_NEAR(result.mesh->boundsMin.z, -5.0f + radius, tolerance);
    EXPECT_NEAR(result.mesh->boundsMax.z, 5.0f - radius, tolerance);
    EXPECT_NEAR(result.mesh->boundsMax.y, 0.0f, 2.0f * settings.cellHeight);
    EXPECT_EQ(result.mesh->settings, settings);
    EXPECT_EQ(result.mesh->key, NavBakeKey(Floor(10.0f), settings));
  }
}

TEST(NavMeshBake, ObstaclesAreCutOutWithClearance) {
  NavGeometry g = Floor(10.0f);
  AddBox(g.obstacles, {0.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
  const NavMeshSettings settings;
  // Clear of the box by the radius, and not inside it.
  EXPECT_FALSE(WalkableAt(g, settings, {0.0f, 0.0f, 0.0f}));
  EXPECT_FALSE(WalkableAt(g, settings, {1.0f + settings.agentRadius * 0.5f, 0.0f, 0.0f}));
  EXPECT_TRUE(WalkableAt(g, settings, {1.0f + settings.agentRadius * 1.5f, 0.0f, 0.0f}));
}

TEST(NavMeshBake, SlopesUpToTheMaximumAreWalkable) {
  // A ramp of 4 m rising from the floor at x = 0 toward +x, at `angle` degrees.
  for (float angle : {20.0f, 40.0f, 50.0f, 70.0f}) {
    SCOPED_TRACE(testing::Message() << "slope " << angle);
    NavGeometry g = Floor(16.0f);
    const glm::mat4 tilt = glm::rotate(glm::mat4(1.0f), glm::radians(angle), glm::vec3(0.0f, 0.0f, 1.0f));
    AddBox(g.walkable, {2.0f, -0.05f, 0.0f}, {4.0f, 0.1f, 4.0f}, tilt);
    const glm::vec3 onRamp = glm::vec3(tilt * glm::vec4(2.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(WalkableAt(g, NavMeshSettings{}, onRamp), angle < NavMeshSettings{}.maxSlope);
  }
}

TEST(NavMeshBake, StepsUpToTheClimbAreWalkableAndLowCeilingsAreNot) {
  struct Case {
    const char* what;
    float stepHeight;    // a 3 m wide step block on the floor; its top is ground
    float ceilingGap;    // a slab above the floor leaving this much room (0: none)
    bool walkableOnTop;  // the step's top, or the floor under the slab
  };
  const NavMeshSettings settings;
  const Case cases[] = {
      {"low step", settings.maxClimb * 0.5f, 0.0f, true},
      {"high step", settings.maxClimb * 3.0f, 0.0f, true},  // ground too, if not reached from the floor
      {"room enough", 0.0f, settings.agentHeight + 0.3f, true},
      {"too low", 0.0f, settings.agentHeight - 0.5f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavGeometry g = Floor(12.0f);
    glm::vec3 probe{0.0f, 0.0f, 0.0f};
    if (c.stepHeight > 0.0f) {
      AddBox(g.walkable, {0.0f, c.stepHeight / 2, 0.0f}, {3.0f, c.stepHeight, 3.0f});
      probe.y = c.stepHeight;
    }
    if (c.ceilingGap > 0.0f) AddBox(g.obstacles, {0.0f, c.ceilingGap + 0.25f, 0.0f}, {4.0f, 0.5f, 4.0f});
    EXPECT_EQ(WalkableAt(g, settings, probe), c.walkableOnTop);
  }
}

TEST(NavMeshBake, RefusesWithAReason) {
  struct Case {
    const char* what;
    NavGeometry geometry;
    NavMeshSettings settings;
    const char* reason;
  };
  NavMeshSettings noCells;
  noCells.cellSize = 0.0f;
  NavMeshSettings steep;
  steep.maxSlope = 95.0f;
  NavMeshSettings negativeRadius;
  negativeRadius.agentRadius = -1.0f;
  NavGeometry onlyObstacles;
  AddBox(onlyObstacles.obstacles, {0.0f, 0.0f, 0.0f}, {4.0f, 1.0f, 4.0f});
  NavGeometry upsideDown;  // a floor wound clockwise seen from above: its faces point down
  for (glm::vec3 v : {glm::vec3(-5, 0, -5), glm::vec3(5, 0, -5), glm::vec3(5, 0, 5), glm::vec3(-5, 0, -5),
                      glm::vec3(5, 0, 5), glm::vec3(-5, 0, 5)})
    upsideDown.walkable.push_back(v);
  NavGeometry broken = Floor(4.0f);
  broken.walkable.pop_back();
  NavGeometry narrow;  // a plank thinner than the agent
  AddBox(narrow.walkable, {0.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 0.6f});
  NavGeometry huge = Floor(600.0f);
  NavMeshSettings cellsWiderThanTheLevel;
  cellsWiderThanTheLevel.cellSize = 1e6f;
  NavGeometry astronomical;  // a floor of 1e30 m a side: its grid does not fit an int
  AddBox(astronomical.walkable, {0.0f, -0.5f, 0.0f}, {1e30f, 1.0f, 1e30f});
  NavGeometry notFinite = Floor(4.0f);
  notFinite.walkable[0].x = std::nanf("");
  NavMeshSettings giantAgent;
  giantAgent.agentRadius = 1e30f;
  const Case cases[] = {
      {"no cells", Floor(4.0f), noCells, "cell size"},
      {"slope past vertical", Floor(4.0f), steep, "max slope"},
      {"negative radius", Floor(4.0f), negativeRadius, "radius"},
      {"no ground", onlyObstacles, NavMeshSettings{}, "no walkable geometry"},
      {"ground facing down", upsideDown, NavMeshSettings{}, "nothing is walkable"},
      {"half a triangle", broken, NavMeshSettings{}, "whole triangles"},
      {"too narrow", narrow, NavMeshSettings{}, "nothing is walkable"},
      {"too large", huge, NavMeshSettings{}, "raise the cell size"},
      {"cells wider than the level", Floor(4.0f), cellsWiderThanTheLevel, "the grid is empty"},
      {"colliders of 1e30 m", astronomical, NavMeshSettings{}, "raise the cell size"},
      {"a vertex that is not a number", notFinite, NavMeshSettings{}, "not a finite number"},
      {"an agent wider than the grid", Floor(4.0f), giantAgent, "the agent spans more than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto result = BakeNavMesh(c.geometry, c.settings);
    EXPECT_EQ(result.mesh, nullptr);
    EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
  }
}

TEST(NavMeshBake, KeyChangesWithEveryInput) {
  const NavGeometry floor = Floor(10.0f);
  const NavMeshSettings settings;
  const std::uint64_t key = NavBakeKey(floor, settings);
  EXPECT_EQ(NavBakeKey(Floor(10.0f), NavMeshSettings{}), key);
  std::vector<std::uint64_t> others;
  for (float NavMeshSettings::*field :
       {&NavMeshSettings::agentRadius, &NavMeshSettings::agentHeight, &NavMeshSettings::maxClimb,
        &NavMeshSettings::maxSlope, &NavMeshSettings::cellSize, &NavMeshSettings::cellHeight}) {
    NavMeshSettings changed = settings;
    changed.*field += 0.01f;
    others.push_back(NavBakeKey(floor, changed));
  }
  NavGeometry moved = floor;
  moved.walkable[7].y += 0.001f;
  others.push_back(NavBakeKey(moved, settings));
  // The same triangles as obstacles instead of ground.
  NavGeometry swapped;
  swapped.obstacles = floor.walkable;
  others.push_back(NavBakeKey(swapped, settings));
  for (std::uint64_t other : others) EXPECT_NE(other, key);
}

}  // namespace
