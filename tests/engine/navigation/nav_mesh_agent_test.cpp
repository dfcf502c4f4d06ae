// NavMeshAgent: walking to a destination over the mesh, stopping there, going around walls, keeping
// clear of other agents, holding still when stopped or paused, and joining and leaving the crowd.

#include "engine/navigation/nav_mesh_agent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/math/rotation.h"
#include "nav_world.h"

namespace {

using engine::navigation::NavMeshAgent;
using engine::navigation::NavPathStatus;
using nav_test::Flat;
using nav_test::kFrame;

class NavMeshAgentTest : public nav_test::NavWorld {
 protected:
  /// Stood still at its destination: no path pending, within its stopping distance, not moving.
  static bool Arrived(const NavMeshAgent& agent) {
    return !agent.PathPending() && agent.RemainingDistance() <= agent.stoppingDistance + 1e-3f &&
           glm::length(agent.Velocity()) < 0.01f;
  }
};

TEST_F(NavMeshAgentTest, StopsAtItsStoppingDistanceFromTheDestination) {
  struct Case {
    float stoppingDistance;
    bool autoBraking;
    /// How far inside the stopping distance it may come to rest (running on while braking).
    float overrun;
  };
  // Without auto braking it runs at full speed until within the stopping distance (seen a frame late at
  // worst) and then brakes: it comes to rest up to speed² / (2 × acceleration) closer.
  const float runOn = 3.5f * 3.5f / (2.0f * 8.0f) + 3.5f * kFrame;
  const Case cases[] = {
      {0.0f, true, 0.0f}, {0.3f, true, 0.05f},  {1.5f, true, 0.1f},
      {3.0f, true, 0.1f}, {1.5f, false, runOn}, {3.0f, false, runOn},
  };
  Floor();
  Bake();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stopping distance " << c.stoppingDistance << ", auto braking "
                                    << c.autoBraking);
    NavMeshAgent& agent = Agent("walker", {-6.0f, 0.0f, 1.0f});
    agent.stoppingDistance = c.stoppingDistance;
    agent.autoBraking = c.autoBraking;
    const glm::vec3 destination{6.0f, 0.0f, -1.0f};
    ASSERT_TRUE(agent.SetDestination(destination));
    // 12 m at 3.5 m/s takes under 4 s.
    ASSERT_TRUE(StepUntil([&] { return Arrived(agent); }, 6 * 60));
    const float left = Flat(agent.Object().Position(), destination);
    EXPECT_LE(left, c.stoppingDistance + 1e-3f);
    EXPECT_GE(left, c.stoppingDistance - c.overrun - 1e-3f);
    EXPECT_TRUE(agent.HasPath());
    EXPECT_EQ(agent.PathStatus(), NavPathStatus::Complete);
    // Arrived agents stay arrived.
    const glm::vec3 restedAt = agent.Object().Position();
    Steps(30);
    EXPECT_LT(glm::distance(agent.Object().Position(), restedAt), 1e-4f);
    runtime.Destroy(agent.Object());
    Steps(1);
  }
}

TEST_F(NavMeshAgentTest, NeverGoesFasterThanItsSpeed) {
  Floor(40.0f);
  Bake();
  for (float speed : {1.0f, 3.5f, 6.0f}) {
    SCOPED_TRACE(testing::Message() << "speed " << speed);
    NavMeshAgent& agent = Agent("runner", {-15.0f, 0.0f, 0.0f});
    agent.speed = speed;
    ASSERT_TRUE(agent.SetDestination({15.0f, 0.0f, 0.0f}));
    float fastest = 0.0f;
    glm::vec3 last = agent.Object().Position();
    for (int frame = 0; frame < 3 * 60; ++frame) {
      Steps(1);
      const glm::vec3 now = agent.Object().Position();
      fastest = std::max(fastest, Flat(now, last) / kFrame);
      last = now;
    }
    // It reaches its speed (30 m is long enough) and does not exceed it by more than rounding.
    EXPECT_GT(fastest, speed * 0.98f);
    EXPECT_LT(fastest, speed * 1.02f);
    runtime.Destroy(agent.Object());
    Steps(1);
  }
}

TEST_F(NavMeshAgentTest, GoesAroundAWallRatherThanThroughIt) {
  // A wall 1 m thick and 8 m long across the straight line between start and destination.
  const glm::vec3 wallCenter{0.0f, 0.0f, 0.0f};
  const glm::vec3 wallSize{1.0f, 0.0f, 8.0f};
  Floor();
  Wall(wallCenter, wallSize);
  Bake();
  NavMeshAgent& agent = Agent("walker", {-5.0f, 0.0f, 0.0f});
  const glm::vec3 destination{5.0f, 0.0f, 0.0f};
  ASSERT_TRUE(agent.SetDestination(destination));
  Steps(1);
  ASSERT_FALSE(agent.PathPending());

  // The shortest way keeps the agent's radius from the wall: around one of its ends.
  const float r = agent.radius;
  const glm::vec2 corner{wallSize.x / 2 + r, wallSize.z / 2 + r};
  const float around = 2.0f * glm::length(glm::vec2(5.0f, 0.0f) - corner) + 2.0f * corner.x;
  EXPECT_NEAR(agent.RemainingDistance(), around, 0.3f);
  EXPECT_GT(agent.RemainingDistance(), Flat(agent.Object().Position(), destination) + 2.0f);

  float walked = 0.0f;
  glm::vec3 last = agent.Object().Position();
  const bool arrived = StepUntil(
      [&] {
        const glm::vec3 p = agent.Object().Position();
        // Never closer to the wall than its radius, less a little for the mesh's rounding.
        const glm::vec2 outside = glm::max(glm::abs(glm::vec2(p.x, p.z) - glm::vec2(wallCenter.x, wallCenter.z)) -
                                               glm::vec2(wallSize.x, wallSize.z) * 0.5f,
                                           glm::vec2(0.0f));
        EXPECT_GE(glm::length(outside), r - 0.05f) << "into the wall at " << p.x << ", " << p.z;
        walked += Flat(p, last);
        last = p;
        return Arrived(agent);
      },
      10 * 60);
  ASSERT_TRUE(arrived);
  EXPECT_LT(Flat(agent.Object().Position(), destination), 0.01f);
  EXPECT_NEAR(walked, around, 0.5f);
}

TEST_F(NavMeshAgentTest, CrossingAgentsKeepApart) {
  struct Case {
    const char* what;
    float radiusA, radiusB;
    glm::vec3 startA, startB;  // each walks to where the other starts, unless crossing
    bool crossing;             // ...or straight on, through the middle at the same time
  };
  const Case cases[] = {
      {"head on", 0.5f, 0.5f, {-6.0f, 0.0f, 0.0f}, {6.0f, 0.0f, 0.0f}, false},
      {"nearly head on", 0.5f, 0.5f, {-6.0f, 0.0f, 0.0f}, {6.0f, 0.0f, 0.4f}, false},
      {"head on, small and large", 0.3f, 0.8f, {-6.0f, 0.0f, 0.0f}, {6.0f, 0.0f, 0.0f}, false},
      {"across", 0.5f, 0.5f, {-6.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -6.0f}, true},
  };
  Floor();
  Bake();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavMeshAgent& a = Agent("a", c.startA);
    NavMeshAgent& b = Agent("b", c.startB);
    a.radius = c.radiusA;
    b.radius = c.radiusB;
    const glm::vec3 goalA = c.crossing ? -c.startA : c.startB;
    const glm::vec3 goalB = c.crossing ? -c.startB : c.startA;
    ASSERT_TRUE(a.SetDestination(goalA));
    ASSERT_TRUE(b.SetDestination(goalB));
    float closest = 1e9f;
    const bool bothArrived = StepUntil(
        [&] {
          closest = std::min(closest, Flat(a.Object().Position(), b.Object().Position()));
          return Arrived(a) && Arrived(b);
        },
        12 * 60);
    EXPECT_TRUE(bothArrived);
    EXPECT_GE(closest, c.radiusA + c.radiusB - 0.05f);
    EXPECT_LT(Flat(a.Object().Position(), goalA), 0.01f);
    EXPECT_LT(Flat(b.Object().Position(), goalB), 0.01f);
    runtime.Destroy(a.Object());
    runtime.Destroy(b.Object());
    Steps(1);
  }
}

TEST_F(NavMeshAgentTest, AgentsClosingInOnOneDestinationEachStopWithinTheirStoppingDistance) {
  // Enemies converging on one target: pushing each other aside neither holds any of them outside its
  // stopping distance nor leaves one halted there after a shove.
  struct Case {
    const char* what;
    int count;
    float arc;     // radians of the arc round the destination they start on, 9 m from it
    float behind;  // each next one this much farther away
  };
  const Case cases[] = {
      {"two from opposite sides", 2, 3.1416f, 0.0f},
      {"two side by side", 2, 0.3f, 0.0f},
      {"five from one side", 5, 1.0f, 0.0f},
      {"five in single file", 5, 0.0f, 1.0f},
  };
  Floor(30.0f);
  Bake();
  const glm::vec3 destination{0.0f, 0.0f, 0.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < c.count; ++i) {
      const float angle = c.arc * (static_cast<float>(i) / static_cast<float>(c.count - 1) - 0.5f);
      const float away = 9.0f + c.behind * static_cast<float>(i);
      NavMeshAgent& agent = Agent("agent", {away * std::sin(angle), 0.0f, away * std::cos(angle)});
      agent.radius = 0.4f;
      agent.stoppingDistance = 1.6f;
      agent.acceleration = 10.0f;
      agents.push_back(&agent);
    }
    // Set every frame, as a chase does.
    const bool allArrived = StepUntil(
        [&] {
          bool all = true;
          for (NavMeshAgent* agent : agents) {
            agent->SetDestination(destination);
            all = all && Arrived(*agent);
          }
          return all;
        },
        10 * 60);
    EXPECT_TRUE(allArrived);
    for (NavMeshAgent* agent : agents) {
      EXPECT_LE(Flat(agent->Object().Position(), destination), agent->stoppingDistance + 1e-3f);
      runtime.Destroy(agent->Object());
    }
    Steps(1);
  }
}

TEST_F(NavMeshAgentTest, IsStoppedHoldsItWhereItIsAndKeepsItsPath) {
  Floor();
  Bake();
  NavMeshAgent& agent = Agent("walker", {-6.0f, 0.0f, 0.0f});
  const glm::vec3 destination{6.0f, 0.0f, 0.0f};
  ASSERT_TRUE(agent.SetDestination(destination));
  Steps(60);
  const float speed = glm::length(agent.Velocity());
  ASSERT_GT(speed, 3.0f);

  agent.isStopped = true;
  // It brakes at its acceleration, a frame's rounding aside.
  Steps(static_cast<int>(std::ceil(speed / agent.acceleration / kFrame)) + 2);
  EXPECT_LT(glm::length(agent.Velocity()), 1e-3f);
  const glm::vec3 heldAt = agent.Object().Position();
  Steps(120);
  EXPECT_LT(glm::distance(agent.Object().Position(), heldAt), 1e-4f);
  EXPECT_TRUE(agent.HasPath());
  EXPECT_FALSE(agent.PathPending());
  EXPECT_LT(glm::distance(agent.Destination(), destination), 0.2f);
  EXPECT_NEAR(agent.RemainingDistance(), Flat(heldAt, destination), 0.05f);

  agent.isStopped = false;
  EXPECT_TRUE(StepUntil([&] { return Arrived(agent); }, 5 * 60));
  EXPECT_LT(Flat(agent.Object().Position(), destination), 0.01f);
}

TEST_F(NavMeshAgentTest, TimeScaleZeroHoldsItAndTheWalkGoesOnAfter) {
  Floor();
  Bake();
  NavMeshAgent& agent = Agent("walker", {-6.0f, 0.0f, 0.0f});
  ASSERT_TRUE(agent.SetDestination({6.0f, 0.0f, 0.0f}));
  Steps(30);
  const glm::vec3 pausedAt = agent.Object().Position();
  const glm::vec3 velocity = agent.Velocity();

  runtime.SetTimeScale(0.0f);
  // A destination set while paused waits too.
  const glm::vec3 newDestination{6.0f, 0.0f, 4.0f};
  ASSERT_TRUE(agent.SetDestination(newDestination));
  Steps(90);
  EXPECT_EQ(agent.Object().Position(), pausedAt);
  EXPECT_TRUE(agent.PathPending());
  EXPECT_EQ(agent.Velocity(), velocity);

  runtime.SetTimeScale(1.0f);
  Steps(1);
  EXPECT_FALSE(agent.PathPending());
  EXPECT_GT(Flat(agent.Object().Position(), pausedAt), 0.0f);
  EXPECT_NEAR(agent.RemainingDistance(), Flat(agent.Object().Position(), newDestination), 0.05f);
  EXPECT_TRUE(StepUntil([&] { return Arrived(agent); }, 6 * 60));
  EXPECT_LT(Flat(agent.Object().Position(), newDestination), 0.01f);
}

TEST_F(NavMeshAgentTest, DestinationOffTheMeshIsMovedOntoItOrRefused) {
  // The floor runs from -10 to 10; the mesh keeps the agent's radius from its edge.
  Floor();
  Wall({0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 2.0f});
  Bake();
  const float edge = 10.0f - 0.5f;
  struct Case {
    const char* what;
    glm::vec3 target;
    bool accepted;
    glm::vec3 expected;  // where it leads, when accepted
  };
  const Case cases[] = {
      {"on the mesh", {3.0f, 0.0f, 3.0f}, true, {3.0f, 0.0f, 3.0f}},
      {"past the edge", {11.0f, 0.0f, 3.0f}, true, {edge, 0.0f, 3.0f}},
      {"above the floor", {3.0f, 3.0f, -3.0f}, true, {3.0f, 0.0f, -3.0f}},
      {"inside the wall", {0.0f, 0.0f, 0.8f}, true, {0.0f, 0.0f, 1.5f}},
      {"far beyond the edge", {20.0f, 0.0f, 0.0f}, false, {}},
      {"far below the floor", {3.0f, -8.0f, 3.0f}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavMeshAgent& agent = Agent("walker", {-6.0f, 0.0f, -6.0f});
    const glm::vec3 first{-6.0f, 0.0f, 6.0f};
    ASSERT_TRUE(agent.SetDestination(first));
    Steps(1);
    EXPECT_EQ(agent.SetDestination(c.target), c.accepted);
    if (c.accepted) {
      EXPECT_LT(Flat(agent.Destination(), c.expected), nav_test::kEdgeTolerance);
      EXPECT_TRUE(StepUntil([&] { return Arrived(agent); }, 8 * 60));
      EXPECT_LT(Flat(agent.Object().Position(), c.expected), nav_test::kEdgeTolerance);
    } else {
      // Refused: it keeps walking where it was going.
      EXPECT_LT(Flat(agent.Destination(), first), 0.01f);
      EXPECT_TRUE(agent.HasPath());
    }
    runtime.Destroy(agent.Object());
    Steps(1);
  }
}

TEST_F(NavMeshAgentTest, JoinsWhenEnabledAndLeavesWhenDisabledOrDestroyed) {
  Floor();
  Bake();
  NavMeshAgent& agent = Agent("walker", {-3.0f, 1.0f, 0.0f});
  // Placed on the mesh at once.
  EXPECT_EQ(navigation.AgentCount(), 1);
  EXPECT_TRUE(agent.IsOnNavMesh());
  EXPECT_LT(std::fabs(agent.Object().Position().y), nav_test::kHeightTolerance);
  ASSERT_TRUE(agent.SetDestination({6.0f, 0.0f, 0.0f}));
  Steps(20);

  agent.SetEnabled(false);
  EXPECT_EQ(navigation.AgentCount(), 0);
  EXPECT_FALSE(agent.IsOnNavMesh());
  EXPECT_FALSE(agent.HasPath());
  EXPECT_EQ(agent.Velocity(), glm::vec3(0.0f));
  EXPECT_FALSE(agent.SetDestination({0.0f, 0.0f, 5.0f}));
  const glm::vec3 leftAt = agent.Object().Position();
  Steps(30);
  EXPECT_EQ(agent.Object().Position(), leftAt);

  // Another agent walks through where it stood: a disabled agent is not in anyone's way.
  NavMeshAgent& other = Agent("other", {leftAt.x - 3.0f, 0.0f, leftAt.z});
  ASSERT_TRUE(other.SetDestination(leftAt));
  EXPECT_TRUE(StepUntil([&] { return Arrived(other); }, 4 * 60));
  EXPECT_LT(Flat(other.Object().Position(), leftAt), 0.01f);
  runtime.Destroy(other.Object());
  Steps(1);

  agent.Object().SetPosition({0.0f, 0.0f, -4.0f});
  agent.SetEnabled(true);
  EXPECT_EQ(navigation.AgentCount(), 1);
  EXPECT_TRUE(agent.IsOnNavMesh());
  EXPECT_LT(Flat(agent.Object().Position(), {0.0f, 0.0f, -4.0f}), 1e-3f);
  EXPECT_FALSE(agent.HasPath());

  runtime.Destroy(agent.Object());
  Steps(1);
  EXPECT_EQ(navigation.AgentCount(), 0);
  EXPECT_EQ(navigation.RegisteredAgentCount(), 0);
}

TEST_F(NavMeshAgentTest, PatrolSettingItsWaypointEveryFrameAdvancesOnlyOnArrival) {
  // The enemies' patrol: every frame set the waypoint as destination, and move on to the next once
  // the agent is within its stopping distance and no path is pending.
  Floor();
  Bake();
  NavMeshAgent& agent = Agent("guard", {0.0f, 0.0f, 0.0f});
  agent.stoppingDistance = 0.5f;
  const std::vector<glm::vec3> waypoints = {{5.0f, 0.0f, 5.0f}, {-5.0f, 0.0f, 5.0f}, {-5.0f, 0.0f, -5.0f}};
  std::size_t next = 0;
  std::vector<std::size_t> reached;
  int pendingFrames = 0;
  for (int frame = 0; frame < 20 * 60 && reached.size() < 4; ++frame) {
    ASSERT_TRUE(agent.SetDestination(waypoints[next]));
    if (agent.PathPending()) {
      ++pendingFrames;
    } else if (agent.RemainingDistance() <= agent.stoppingDistance) {
      EXPECT_LE(Flat(agent.Object().Position(), waypoints[next]), agent.stoppingDistance + 0.01f);
      reached.push_back(next);
      next = (next + 1) % waypoints.size();
    }
    Steps(1);
  }
  EXPECT_EQ(reached, (std::vector<std::size_t>{0, 1, 2, 0}));
  // A path is pending for the one frame after each new destination, not every frame.
  EXPECT_EQ(pendingFrames, 4);
}

TEST_F(NavMeshAgentTest, ChasingAMovingTargetItHoldsAtItsStoppingDistance) {
  // The enemies' chase: every frame the target's position is the destination; the agent closes in to
  // its stopping distance (its attack range) and keeps there, neither pushing into the target nor
  // falling back while the target comes toward it.
  Floor(30.0f);
  Bake();
  NavMeshAgent& chaser = Agent("chaser", {-10.0f, 0.0f, 0.0f});
  chaser.stoppingDistance = 2.0f;
  glm::vec3 target{0.0f, 0.0f, 0.0f};
  struct Leg {
    const char* what;
    glm::vec3 velocity;  // of the target, metres per second
    int frames;
    int settle;  // frames before it is judged: catching up
  };
  const Leg legs[] = {
      {"target stands", {0.0f, 0.0f, 0.0f}, 4 * 60, 3 * 60},
      {"target walks away", {1.5f, 0.0f, 0.0f}, 4 * 60, 60},
      {"target walks sideways", {0.0f, 0.0f, 1.0f}, 3 * 60, 60},
      {"target comes closer", {-0.5f, 0.0f, 0.0f}, 2 * 60, 0},
      {"target shuffles on the spot", {0.0f, 0.0f, 0.0f}, 2 * 60, 0},
  };
  int frame = 0;
  for (const Leg& leg : legs) {
    SCOPED_TRACE(leg.what);
    float nearest = 1e9f, farthest = 0.0f;
    for (int i = 0; i < leg.frames; ++i, ++frame) {
      // A shuffle of a centimetre either way: a new destination every frame.
      const glm::vec3 shuffle{0.0f, 0.0f, (frame % 2 ? 0.01f : -0.01f)};
      target += leg.velocity * kFrame;
      ASSERT_TRUE(chaser.SetDestination(target + shuffle));
      Steps(1);
      if (i < leg.settle) continue;
      const float d = Flat(chaser.Object().Position(), target);
      nearest = std::min(nearest, d);
      farthest = std::max(farthest, d);
    }
    EXPECT_GE(nearest, chaser.stoppingDistance - 0.3f);
    EXPECT_LE(farthest, chaser.stoppingDistance + 0.3f);
  }
  // At the end, with the target only shuffling, it stands still.
  EXPECT_LT(glm::length(chaser.Velocity()), 0.01f);
}

TEST_F(NavMeshAgentTest, TurnsTowardItsVelocityAtItsAngularSpeed) {
  Floor();
  Bake();
  for (bool updateRotation : {true, false}) {
    SCOPED_TRACE(testing::Message() << "updateRotation " << updateRotation);
    NavMeshAgent& agent = Agent("walker", {-5.0f, 0.0f, 0.0f});
    agent.updateRotation = updateRotation;
    agent.angularSpeed = 90.0f;
    const glm::quat facing = agent.Object().Rotation();     // +z
    ASSERT_TRUE(agent.SetDestination({5.0f, 0.0f, 0.0f}));  // along +x
    auto heading = [&] {
      const glm::vec3 f = agent.Object().Forward();
      return glm::degrees(std::atan2(f.x, f.z));
    };
    float last = heading();
    for (int frame = 0; frame < 90; ++frame) {
      Steps(1);
      const float now = heading();
      EXPECT_LE(std::fabs(now - last), agent.angularSpeed * kFrame + 1e-3f);
      last = now;
    }
    if (updateRotation) {
      EXPECT_NEAR(heading(), 90.0f, 1.0f);
      // It turns about the vertical only.
      EXPECT_NEAR(agent.Object().Up().y, 1.0f, 1e-5f);
    } else {
      EXPECT_EQ(agent.Object().Rotation(), facing);
    }
    runtime.Destroy(agent.Object());
    Steps(1);
  }
}

TEST_F(NavMeshAgentTest, OnceTurnedFacesExactlyTheHeadingOfItsVelocity) {
  Floor();
  Bake();
  NavMeshAgent& agent = Agent("walker", {-5.0f, 0.0f, -2.0f});
  agent.angularSpeed = 720.0f;  // 12 degrees a frame: a quarter turn takes 8 frames
  ASSERT_TRUE(agent.SetDestination({5.0f, 0.0f, 2.0f}));
  Steps(20);
  int checked = 0;
  for (int frame = 0; frame < 120 && glm::length(agent.Velocity()) > 0.5f; ++frame, ++checked) {
    const glm::quat expected = engine::math::YawRotation(engine::math::HeadingOf(agent.Velocity()));
    const glm::quat actual = agent.Object().Rotation();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(actual[i], expected[i]) << "frame " << frame << ", component " << i;
    Steps(1);
  }
  EXPECT_GT(checked, 60);
}

TEST_F(NavMeshAgentTest, WarpAndMovingTheObjectByHandPlaceItAndKeepItsDestination) {
  Floor();
  Bake();
  struct Case {
    const char* what;
    bool (*move)(NavMeshAgent& agent, const glm::vec3& to);
  };
  const Case cases[] = {
      {"warp", [](NavMeshAgent& a, const glm::vec3& to) { return a.Warp(to); }},
      {"by hand",
       [](NavMeshAgent& a, const glm::vec3& to) {
         a.Object().SetPosition(to);
         return true;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavMeshAgent& agent = Agent("walker", {-6.0f, 0.0f, -6.0f});
    const glm::vec3 destination{6.0f, 0.0f, 6.0f};
    ASSERT_TRUE(agent.SetDestination(destination));
    Steps(30);
    const glm::vec3 to{4.0f, 0.0f, -4.0f};
    ASSERT_TRUE(c.move(agent, to));
    Steps(1);
    EXPECT_LT(Flat(agent.Object().Position(), to), 0.1f);
    EXPECT_NEAR(agent.RemainingDistance(), Flat(agent.Object().Position(), destination), 0.05f);
    EXPECT_TRUE(StepUntil([&] { return Arrived(agent); }, 6 * 60));
    EXPECT_LT(Flat(agent.Object().Position(), destination), 0.01f);
    runtime.Destroy(agent.Object());
    Steps(1);
  }
  // Far from the mesh a warp is refused and nothing moves.
  NavMeshAgent& agent = Agent("walker", {0.0f, 0.0f, 0.0f});
  const glm::vec3 before = agent.Object().Position();
  EXPECT_FALSE(agent.Warp({30.0f, 0.0f, 0.0f}));
  EXPECT_EQ(agent.Object().Position(), before);
  EXPECT_TRUE(agent.IsOnNavMesh());
}

TEST_F(NavMeshAgentTest, ItsVelocityAndPathAreThoseOfTheLastStepAndOfEveryChangeSince) {
  Floor();
  Bake();
  NavMeshAgent& agent = Agent("walker", {-6.0f, 0.0f, 0.0f});
  ASSERT_TRUE(agent.SetDestination({6.0f, 0.0f, 0.0f}));
  const glm::vec3 destination = agent.Destination();
  Steps(1);
  // Speeding up from rest, each step's move is that step's velocity over the frame (a velocity one step
  // old is 8 m/s² × 1/60 s slower), and what is left is the straight line from where the step put it.
  for (int frame = 0; frame < 20; ++frame) {
    SCOPED_TRACE(testing::Message() << "frame " << frame);
    const glm::vec3 before = agent.Object().Position();
    Steps(1);
    const glm::vec3 moved = agent.Object().Position() - before;
    EXPECT_NEAR(moved.x, agent.Velocity().x * kFrame, 1e-5f);
    EXPECT_NEAR(moved.z, agent.Velocity().z * kFrame, 1e-5f);
    EXPECT_NEAR(agent.RemainingDistance(), glm::distance(agent.Object().Position(), destination), 1e-4f);
  }
  // Moved by hand, then a step: it walks on from where it was put.
  agent.Object().SetPosition({0.0f, 0.0f, 4.0f});
  Steps(1);
  EXPECT_FALSE(agent.PathPending());
  EXPECT_NEAR(agent.RemainingDistance(), glm::distance(agent.Object().Position(), destination), 1e-4f);
  // Warped: its path is asked again, and is known from the next step on.
  ASSERT_TRUE(agent.Warp({0.0f, 0.0f, -4.0f}));
  EXPECT_TRUE(agent.PathPending());
  EXPECT_TRUE(std::isinf(agent.RemainingDistance()));
  EXPECT_EQ(agent.Velocity(), glm::vec3(0.0f));
  Steps(1);
  EXPECT_FALSE(agent.PathPending());
  EXPECT_NEAR(agent.RemainingDistance(), glm::distance(agent.Object().Position(), destination), 1e-4f);
  // Reset, then given the same destination again: a new path, not the forgotten one.
  agent.ResetPath();
  EXPECT_FALSE(agent.HasPath());
  ASSERT_TRUE(agent.SetDestination({6.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(agent.PathPending());
}

TEST_F(NavMeshAgentTest, WithoutAPathItStandsAndReportsNothingLeft) {
  Floor();
  Bake();
  NavMeshAgent& agent = Agent("idle", {2.0f, 0.0f, 2.0f});
  const glm::vec3 at = agent.Object().Position();
  Steps(30);
  EXPECT_EQ(agent.Object().Position(), at);
  EXPECT_FALSE(agent.HasPath());
  EXPECT_FALSE(agent.PathPending());
  EXPECT_EQ(agent.PathStatus(), NavPathStatus::Invalid);
  EXPECT_EQ(agent.RemainingDistance(), 0.0f);
  EXPECT_EQ(agent.Destination(), at);

  // A new path reads as pending, and its length as unknown, until the next frame works it out.
  ASSERT_TRUE(agent.SetDestination({-4.0f, 0.0f, 2.0f}));
  EXPECT_TRUE(agent.PathPending());
  EXPECT_TRUE(std::isinf(agent.RemainingDistance()));
  Steps(1);
  EXPECT_FALSE(agent.PathPending());
  EXPECT_NEAR(agent.RemainingDistance(), Flat(agent.Object().Position(), {-4.0f, 0.0f, 2.0f}), 0.05f);

  agent.ResetPath();
  EXPECT_FALSE(agent.HasPath());
  EXPECT_TRUE(StepUntil([&] { return glm::length(agent.Velocity()) < 1e-3f; }, 60));
  const glm::vec3 haltedAt = agent.Object().Position();
  Steps(30);
  EXPECT_EQ(agent.Object().Position(), haltedAt);
}

TEST_F(NavMeshAgentTest, UnreachableDestinationLeadsAsCloseAsTheMeshGoes) {
  // Two floors with a 1 m gap: the second is on the mesh but cannot be walked to.
  Box("near floor", {-5.0f, -0.5f, 0.0f}, {8.0f, 1.0f, 8.0f}, true);
  Box("far floor", {5.0f, -0.5f, 0.0f}, {8.0f, 1.0f, 8.0f}, true);
  Bake();
  NavMeshAgent& agent = Agent("walker", {-6.0f, 0.0f, 0.0f});
  ASSERT_TRUE(agent.SetDestination({5.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(StepUntil([&] { return Arrived(agent); }, 6 * 60));
  EXPECT_EQ(agent.PathStatus(), NavPathStatus::Partial);
  // The near floor ends at x = -1, and its mesh the agent's radius before that.
  EXPECT_NEAR(agent.Object().Position().x, -1.5f, nav_test::kEdgeTolerance);
}

TEST_F(NavMeshAgentTest, ClimbsStepsUpToItsMaximumClimb) {
  const float maxClimb = engine::navigation::NavMeshSettings{}.maxClimb;
  for (float height : {maxClimb * 0.5f, maxClimb * 2.0f}) {
    SCOPED_TRACE(testing::Message() << "step " << height << " m");
    // A 4 m block on the floor whose top is the destination.
    Floor();
    Box("block", {4.0f, height / 2, 0.0f}, {4.0f, height, 4.0f}, true);
    engine::navigation::NavMeshSurface& surface = Bake();
    NavMeshAgent& agent = Agent("climber", {-5.0f, 0.0f, 0.0f});
    const glm::vec3 onTop{4.0f, height, 0.0f};
    ASSERT_TRUE(agent.SetDestination(onTop));
    EXPECT_TRUE(StepUntil([&] { return Arrived(agent); }, 6 * 60));
    const bool climbs = height <= maxClimb;
    EXPECT_EQ(agent.PathStatus(), climbs ? NavPathStatus::Complete : NavPathStatus::Partial);
    EXPECT_EQ(Flat(agent.Object().Position(), onTop) < 0.01f, climbs);
    EXPECT_NEAR(agent.Object().Position().y, climbs ? height : 0.0f, nav_test::kHeightTolerance);
    for (const char* name : {"floor", "block", "climber"}) runtime.Destroy(*runtime.Find(name));
    runtime.Destroy(surface.Object());
    Steps(1);
  }
}

TEST_F(NavMeshAgentTest, WaitsForAMeshAndJoinsWhenOneIsBaked) {
  NavMeshAgent& agent = Agent("early", {1.0f, 0.0f, 1.0f});
  EXPECT_FALSE(agent.IsOnNavMesh());
  EXPECT_FALSE(agent.SetDestination({3.0f, 0.0f, 3.0f}));
  EXPECT_EQ(navigation.RegisteredAgentCount(), 1);
  EXPECT_EQ(navigation.AgentCount(), 0);
  Steps(5);
  Floor();
  Bake();
  EXPECT_TRUE(agent.IsOnNavMesh());
  EXPECT_EQ(navigation.AgentCount(), 1);
  EXPECT_TRUE(agent.SetDestination({3.0f, 0.0f, 3.0f}));
  EXPECT_EQ(Errors() + Warnings(), 0);
}

TEST_F(NavMeshAgentTest, AgentFarFromTheMeshStaysPutAndSaysSoOnce) {
  Floor();
  Bake();
  NavMeshAgent& agent = Agent("lost", {40.0f, 0.0f, 0.0f});
  EXPECT_FALSE(agent.IsOnNavMesh());
  EXPECT_EQ(Warnings(), 1);
  EXPECT_TRUE(capture.Contains("'lost'"));
  Steps(10);
  EXPECT_EQ(agent.Object().Position(), glm::vec3(40.0f, 0.0f, 0.0f));
  EXPECT_EQ(Warnings(), 1);
  // Moved onto the mesh by hand, it joins.
  agent.Object().SetPosition({1.0f, 0.0f, 1.0f});
  Steps(1);
  EXPECT_TRUE(agent.IsOnNavMesh());
  EXPECT_EQ(Warnings(), 1);
}

TEST(NavMeshAgentWithoutWorld, SaysOnceThatThereIsNoWorldAndDoesNothing) {
  engine::CaptureLogSink capture;
  engine::Log log;
  log.AddSink(capture);
  engine::FixedStepClock clock{kFrame};
  engine::TestPlatform platform;
  engine::Runtime runtime{{clock, platform, log, nullptr}};
  engine::SceneObject& object = runtime.CreateObject("orphan");
  NavMeshAgent& agent = object.AddComponent<NavMeshAgent>();
  EXPECT_EQ(capture.CountLevel(engine::LogLevel::Error), 1);
  EXPECT_TRUE(capture.Contains("NavigationWorld::Install"));
  agent.SetEnabled(false);
  agent.SetEnabled(true);
  EXPECT_EQ(capture.CountLevel(engine::LogLevel::Error), 1);
  EXPECT_FALSE(agent.SetDestination({1.0f, 0.0f, 0.0f}));
  EXPECT_FALSE(agent.IsOnNavMesh());
  EXPECT_EQ(agent.RemainingDistance(), 0.0f);
  runtime.Step();
}

// The crowd's neighbour search grows with the radius: an agent sized beyond what it takes (joining so,
// or resized so while walking) stays out of the crowd with one error, and the frames go on; sized to
// fit again, it joins and walks.
TEST_F(NavMeshAgentTest, AnAgentTooLargeForTheCrowdStaysOutWithOneErrorUntilItFits) {
  struct Case {
    const char* what;
    float radius;
    bool resizedWhileWalking;
  };
  // clang-format off
  const Case cases[] = {
      {"joins with radius 1e6",           1e6f,         false},
      {"resized to 1e6 while walking",    1e6f,         true},
      {"joins with a radius not a number", std::nanf(""), false},
  };
  // clang-format on
  Floor(40.0f);
  Bake();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int errors = Errors();
    NavMeshAgent& agent = Agent("giant", {-10.0f, 0.0f, 0.0f});
    if (!c.resizedWhileWalking) agent.radius = c.radius;
    agent.SetDestination({10.0f, 0.0f, 0.0f});
    Steps(5);
    if (c.resizedWhileWalking) {
      EXPECT_TRUE(agent.IsOnNavMesh());
      agent.radius = c.radius;
    }
    const glm::vec3 held = agent.Object().Position();
    Steps(30);
    EXPECT_FALSE(agent.IsOnNavMesh());
    EXPECT_EQ(agent.Object().Position(), held);
    EXPECT_EQ(Errors(), errors + 1);
    EXPECT_TRUE(capture.Contains("stays out of the navigation crowd"));

    agent.radius = 0.4f;
    Steps(30);
    EXPECT_TRUE(agent.IsOnNavMesh());
    ASSERT_TRUE(agent.SetDestination({10.0f, 0.0f, 0.0f}));
    Steps(30);
    EXPECT_GT(agent.Object().Position().x, held.x + 0.5f);
    runtime.Destroy(agent.Object());
    Steps(1);
  }
}

}  // namespace
