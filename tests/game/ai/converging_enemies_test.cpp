// Enemies that converge on a player standing still: however many come and from wherever, each one
// gets within its reach and strikes.

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "game/ai/ai_world.h"

namespace game {
namespace {

using testing::AiWorld;
using testing::EnemyPlan;

// The shipped enemies' agents: a grunt (levels 1 to 4) and a brute or captain (level 5).
struct Build {
  float moveSpeed, stoppingDistance, radius, acceleration;
};
constexpr Build kGrunt{2.5f, 1.6f, 0.4f, 10.0f};
constexpr Build kBrute{2.0f, 1.8f, 0.5f, 10.0f};

struct Converging {
  std::string name;
  Build build;
  int count;
  // Where they start: spread round the player (radians of the arc they share), the first this far
  // away and each next one `behind` farther.
  float arc;
  float from;
  float behind = 0.0f;
};

void PrintTo(const Converging& c, std::ostream* os) { *os << c.name; }

// The player stands at the origin; the enemies start on an arc round it, facing it.
std::vector<glm::vec3> Starts(const Converging& c) {
  std::vector<glm::vec3> starts;
  for (int i = 0; i < c.count; ++i) {
    const float share = c.count == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(c.count - 1) - 0.5f;
    // A full circle puts the last one where the first is: it is spread over count shares instead.
    const float angle =
        c.arc >= glm::two_pi<float>() ? glm::two_pi<float>() * static_cast<float>(i) / c.count : c.arc * share;
    const float away = c.from + c.behind * static_cast<float>(i);
    starts.push_back({away * std::sin(angle), 0.0f, away * std::cos(angle)});
  }
  return starts;
}

class ConvergingEnemies : public ::testing::TestWithParam<Converging> {};

TEST_P(ConvergingEnemies, EachReachesItsReachOfAStillPlayerAndStrikes) {
  const Converging& c = GetParam();
  AiWorld ai;
  ai.playerStart = {0, 0, 0};
  for (const glm::vec3& start : Starts(c))
    ai.plans.push_back({.position = start,
                        .waypoints = {start},
                        .health = 1000.0f,
                        .moveSpeed = c.build.moveSpeed,
                        .stoppingDistance = c.build.stoppingDistance,
                        .agentRadius = c.build.radius,
                        .acceleration = c.build.acceleration,
                        .lookDistance = 100.0f,
                        .damagePerHit = 1.0f});
  ai.Start();
  // Running 4.5 m/s from 8 m away takes under 2 s; 8 s leaves room for sorting out the crowd.
  constexpr int kFrames = 8 * 60;
  std::vector<int> firstInReach(ai.enemies.size(), -1);
  for (int frame = 0; frame < kFrames; ++frame) {
    ai.Frames(1);
    for (std::size_t i = 0; i < ai.enemies.size(); ++i)
      if (firstInReach[i] < 0 && ai.Enemy(i).currentState == ai.states.attack) firstInReach[i] = frame;
  }
  for (std::size_t i = 0; i < ai.enemies.size(); ++i) {
    const StateController& enemy = ai.Enemy(i);
    EXPECT_GE(firstInReach[i], 0) << "enemy " << i << " never got within reach; it stands " << enemy.DistanceToPlayer()
                                  << " m away, its reach being " << enemy.agent->stoppingDistance;
    EXPECT_TRUE(enemy.currentState == ai.states.attack)
        << "enemy " << i << " left its reach; it stands " << enemy.DistanceToPlayer() << " m away at "
        << enemy.Object().Position().x << ", " << enemy.Object().Position().z;
  }
  // Each strikes every second once there; the first strike comes a second after reaching.
  EXPECT_GE(ai.Count("Attack Succeeded"), c.count);
  EXPECT_FALSE(ai.probe->hits.empty());
}

INSTANTIATE_TEST_SUITE_P(StillPlayer, ConvergingEnemies,
                         ::testing::Values(Converging{"TwoGruntsFromOppositeSides", kGrunt, 2, glm::pi<float>(), 8.0f},
                                           Converging{"TwoGruntsSideBySide", kGrunt, 2, 0.3f, 8.0f},
                                           Converging{"FiveGruntsFromAllRound", kGrunt, 5, glm::two_pi<float>(), 8.0f},
                                           Converging{"FiveGruntsFromOneSide", kGrunt, 5, 1.0f, 8.0f},
                                           Converging{"FiveGruntsInSingleFile", kGrunt, 5, 0.0f, 4.0f, 1.0f},
                                           Converging{"FiveGruntsCloseBy", kGrunt, 5, 1.5f, 2.5f, 0.3f},
                                           Converging{"TwoBrutesFromOppositeSides", kBrute, 2, glm::pi<float>(), 8.0f},
                                           Converging{"FiveBrutesFromOneSide", kBrute, 5, 1.0f, 8.0f},
                                           Converging{"FiveBrutesInSingleFile", kBrute, 5, 0.0f, 4.0f, 1.2f}),
                         [](const ::testing::TestParamInfo<Converging>& p) { return p.param.name; });

}  // namespace
}  // namespace game
