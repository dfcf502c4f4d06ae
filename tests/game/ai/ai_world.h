/*
 * Sets up in two stages: the AiWorld constructor prepares what the enemies share, the navigation
 * mesh and the animator controller, and Start then boots a scene made from the plans. A test sets
 * `playerStart` and fills `plans` between the two, since a plan added after Start makes no enemy.
 * Each plan becomes one enemy, found under the same index through Enemy. The enemies share one set
 * of states and one animator controller, so a change to either reaches them all. Damage ends up in
 * the player's probe, where tests read it.
 */
#pragma once
// A level for the enemy AI's tests, built in code: a floor with a navigation mesh and a physics world,
// the game manager, a level manager, a player capsule that records the hits it takes, and enemies
// placed as the levels place them (group -> [waypoints, enemies -> enemy]), running the game's states.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/content/registry.h"
#include "engine/navigation/nav_geometry.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_bake.h"
#include "engine/navigation/navigation_world.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/sphere_collider.h"
#include "engine/ui/slider.h"
#include "game/ai/active_state_decision.h"
#include "game/ai/attack_action.h"
#include "game/ai/chase_action.h"
#include "game/ai/enemy_canvas.h"
#include "game/ai/hide_self.h"
#include "game/ai/hurt_player.h"
#include "game/ai/in_attack_range_decision.h"
#include "game/ai/patrol_action.h"
#include "game/ai/scan_decision.h"
#include "game/ai/state.h"
#include "game/ai/state_controller.h"
#include "game/flow/level_manager.h"
#include "game/services/firebase_object.h"
#include "game/support/game_world.h"

namespace game::testing {

inline constexpr int kPlayerLayer = 9;
inline constexpr int kEnemyLayer = 10;

/// The player's side of a hit: records every "GotDamage" it receives.
class DamageProbe : public engine::Component {
 public:
  // One entry per call in order of arrival, so the size counts the hits and the values give their
  // damage.
  std::vector<float> hits;
  void GotDamage(float damage) { hits.push_back(damage); }
};

/// The game's wiring of states: patrol -> chase on scan; chase <-> attack by range; idle while the
/// player is switched off.
struct AiStates {
  // The states are created by their member initialisers before this body runs, so transitions can
  // point at each other in a circle. Each transition lists the decision, the state when it is true
  // and the state when it is false.
  AiStates() {
    auto patrolAction = std::make_shared<PatrolAction>();
    auto chaseAction = std::make_shared<ChaseAction>();
    auto attackAction = std::make_shared<AttackAction>();
    auto scan = std::make_shared<ScanDecision>();
    auto inRange = std::make_shared<InAttackRangeDecision>();
    auto active = std::make_shared<ActiveStateDecision>();
    patrol->actions = {patrolAction};
    patrol->transition = {{scan, chase, remain}};
    chase->actions = {chaseAction};
    chase->transition = {{inRange, attack, remain}, {active, remain, idle}};
    // The chase action runs here too, so an attacking enemy keeps following a player who moves.
    attack->actions = {chaseAction, attackAction};
    attack->transition = {{inRange, remain, chase}, {active, remain, idle}};
    // A player who is switched on again is chased at once, without a return to patrol and a new
    // scan.
    idle->transition = {{active, chase, remain}};
  }
  std::shared_ptr<State> patrol = std::make_shared<State>();
  std::shared_ptr<State> chase = std::make_shared<State>();
  std::shared_ptr<State> attack = std::make_shared<State>();
  std::shared_ptr<State> idle = std::make_shared<State>();
  // Stands for "no change" and has no actions or transitions. MakeEnemy must hand this same object
  // to each brain as `remainState`.
  std::shared_ptr<State> remain = std::make_shared<State>();
};

// Tests fill this with designated initialisers, which must follow the declaration order, so moving
// a field can break their build. By default the enemy stands at z = 8 and the player at z = -10:
// 18 m apart, well beyond the look distance of 6.
struct EnemyPlan {
  glm::vec3 position{0.0f, 0.0f, 8.0f};
  std::vector<glm::vec3> waypoints;
  float health = 50.0f;
  float moveSpeed = 2.0f;
  float stoppingDistance = 1.5f;
  /// The agent's room and braking, as NavMeshAgent has them unless a test takes a prefab's.
  float agentRadius = 0.5f;
  float acceleration = 8.0f;
  float attackRate = 1.0f;
  float lookDistance = 6.0f;
  float damagePerHit = 10.0f;
  int maxReward = 200;
};

class AiWorld {
 public:
  AiWorld() {
    // The registry is shared by all worlds of the process, so the static makes the registration
    // run once, however many worlds are built. The name must match the "GotDamage" message.
    static bool registered = [] {
      game::testing::GameRegistry()
          .AddComponent<DamageProbe>("DamageProbe")
          .Method("GotDamage", &DamageProbe::GotDamage);
      return true;
    }();
    (void)registered;
    navigation.Install(world.runtime);
    physics.Install(world.runtime);
    // Only "Attack" is read by a transition below; "Speed" and "Dead" are declared but move the
    // animator to no other state.
    controller->parameters = {{"Speed", engine::animation::AnimatorParameterType::Float},
                              {"Attack", engine::animation::AnimatorParameterType::Trigger},
                              {"Dead", engine::animation::AnimatorParameterType::Trigger}};
    // The attack clip switches the attack volume as the game's does: on at 0.4 s, off at 0.65 s.
    auto strike = std::make_shared<engine::animation::AnimationClip>();
    strike->length = 0.9f;
    // The volume is on for 0.25 s, about 15 frames at 60 a second, and both events fall inside the
    // clip's 0.9 s.
    strike->events = {{0.4f, "EnableAttackBox", {}}, {0.65f, "DisableAttackBox", {}}};
    controller->states = {{"Idle", nullptr, 1.0f}, {"Attack", strike, 1.0f}};
    controller->defaultState = "Idle";
    engine::animation::AnimatorTransition toAttack;
    toAttack.from = "Idle";
    toAttack.to = "Attack";
    toAttack.conditions = {{"Attack", engine::animation::AnimatorConditionMode::Set, 0.0f}};
    engine::animation::AnimatorTransition back;
    back.from = "Attack";
    back.to = "Idle";
    // The way back has no condition, so the exit time alone decides when the attack ends.
    back.hasExitTime = true;
    controller->transitions = {toAttack, back};
    engine::navigation::NavGeometry geometry;
    // A box 1 m high centred at y = -0.5 has its top at y = 0, the height at which players and
    // enemies are placed. It reaches 20 m from the origin along x and z, so starting points and
    // waypoints must lie within that.
    engine::navigation::AppendBoxTriangles(glm::mat4(1.0f), {0.0f, -0.5f, 0.0f}, {40.0f, 1.0f, 40.0f},
                                           geometry.walkable);
    auto baked = engine::navigation::BakeNavMesh(geometry, engine::navigation::NavMeshSettings{});
    EXPECT_TRUE(baked.mesh) << baked.error;
    navigation.Load(baked.mesh);
  }

  /// Builds the level objects; call Start() once every enemy is added.
  void Build() {
    engine::Runtime& runtime = world.runtime;
    // Only stores the hook; the objects are made when Boot runs the start-up scene. Until then
    // `player` and `probe` are null and `enemies` is empty.
    world.startupExtra = [this](engine::Runtime& rt, engine::Scene& scene) {
      rt.CreateObject("FirebaseObject", &scene).AddComponent<FirebaseObject>();
      rt.CreateObject("LevelManager", &scene).AddComponent<LevelManager>();
      auto& body = rt.CreateObject("Player", &scene);
      body.tag = "Player";
      body.layer = kPlayerLayer;
      body.localPosition = playerStart;
      auto& capsule = body.AddComponent<engine::physics::CapsuleCollider>();
      // The object's origin is at its feet, so the capsule is lifted by 1 m to stand on the floor.
      capsule.center = {0.0f, 1.0f, 0.0f};
      capsule.radius = 0.4f;
      probe = &body.AddComponent<DamageProbe>();
      player = &body;
      for (const EnemyPlan& plan : plans) enemies.push_back(&MakeEnemy(rt, scene, plan));
    };
    (void)runtime;
  }

  /// Boots, lets the first frames run and lifts the logic pause as the mission brief's start does.
  void Start() {
    // Must precede Boot, which runs the hook stored here.
    Build();
    world.Boot();
    world.Frames(1);
    world.Manager().isPause = false;
  }

  // An index without an enemy, or a call before Start, throws instead of reading past the end.
  StateController& Enemy(std::size_t i = 0) const { return *enemies.at(i); }
  void Frames(int n) { world.Frames(n); }
  // Adding a half rounds to the nearest frame: 0.65 s gives 39 even if the float product falls
  // just under it, where plain truncation would give 38.
  void Seconds(float s) { world.Frames(static_cast<int>(s * 60.0f + 0.5f)); }
  int Count(const std::string& line) const { return world.capture.Count(line); }

  // Declared before the world: they outlive its runtime.
  engine::navigation::NavigationWorld navigation;
  engine::physics::PhysicsWorld physics;
  GameWorld world;
  AiStates states;
  std::shared_ptr<engine::animation::AnimatorController> controller =
      std::make_shared<engine::animation::AnimatorController>();
  glm::vec3 playerStart{0.0f, 0.0f, -10.0f};
  std::vector<EnemyPlan> plans;
  // Not owned: the components belong to their scene objects and are gone once the runtime is.
  std::vector<StateController*> enemies;
  engine::SceneObject* player = nullptr;
  DamageProbe* probe = nullptr;

 private:
  StateController& MakeEnemy(engine::Runtime& rt, engine::Scene& scene, const EnemyPlan& plan) {
    // Read before the new enemy is added to the list, so the number in the names equals its index
    // for Enemy.
    const std::string n = std::to_string(enemies.size());
    auto& group = rt.CreateObject("Group " + n, &scene);
    auto& waypoints = rt.CreateObject("Waypoints " + n, &scene);
    waypoints.SetParent(&group);
    for (std::size_t i = 0; i < plan.waypoints.size(); ++i) {
      auto& point = rt.CreateObject("Waypoint " + n + "." + std::to_string(i), &scene);
      point.SetParent(&waypoints);
      // Plans give positions in the level, hence SetPosition; `localPosition` is kept for parts
      // placed relative to their parent.
      point.SetPosition(plan.waypoints[i]);
    }
    auto& holder = rt.CreateObject("Enemies " + n, &scene);
    holder.SetParent(&group);
    auto& enemy = rt.CreateObject("Enemy " + n, &scene);
    enemy.tag = "Enemy";
    enemy.layer = kEnemyLayer;
    enemy.SetParent(&holder);
    enemy.SetPosition(plan.position);
    auto& attackPoint = rt.CreateObject("AttackPoint " + n, &scene);
    attackPoint.SetParent(&enemy);
    // One metre up and one ahead of the enemy: for an unturned enemy at (0, 0, 8) that is (0, 1,
    // 9).
    attackPoint.localPosition = {0.0f, 1.0f, 1.0f};
    attackPoint.AddComponent<engine::physics::SphereCollider>().isTrigger = true;
    attackPoint.AddComponent<HurtPlayer>().damagePerHit = plan.damagePerHit;
    // Off until the clip's event at 0.4 s; left on, it could hurt the player without a strike.
    attackPoint.SetActive(false);
    auto& sounds = rt.CreateObject("Sounds " + n, &scene);
    sounds.SetParent(&enemy);
    auto& death = sounds.AddComponent<engine::AudioSource>();
    auto& swing = sounds.AddComponent<engine::AudioSource>();

    enemy.AddComponent<engine::physics::CapsuleCollider>().center = {0.0f, 1.0f, 0.0f};
    auto& agent = enemy.AddComponent<engine::navigation::NavMeshAgent>();
    agent.stoppingDistance = plan.stoppingDistance;
    agent.radius = plan.agentRadius;
    agent.acceleration = plan.acceleration;
    enemy.AddComponent<engine::animation::Animator>().controller = controller;
    enemy.AddComponent<HideSelf>();
    // Filled in before it is attached, so the enemy never holds a brain without its states or
    // attack point. The move leaves `brain` empty, so the code after it uses `controllerRef`.
    auto brain = std::make_unique<StateController>();
    brain->currentState = states.patrol;
    brain->remainState = states.remain;
    brain->moveSpeed = plan.moveSpeed;
    brain->activeAI = true;
    brain->attackPoint = &attackPoint;
    brain->attackRate = plan.attackRate;
    brain->lookDistance = plan.lookDistance;
    brain->health = plan.health;
    brain->maxReward = plan.maxReward;
    brain->deathSound = &death;
    brain->attackSound = &swing;
    auto& controllerRef = static_cast<StateController&>(enemy.AddComponent(std::move(brain)));

    auto& bar = rt.CreateObject("Health Bar " + n, &scene);
    bar.SetParent(&enemy);
    bar.localPosition = {0.0f, 2.4f, 0.0f};
    auto& canvas = bar.AddComponent<EnemyCanvas>();
    // The bar needs the attached brain, which is why it is built last.
    canvas.stateContoller = &controllerRef;
    canvas.healthSlider = &bar.AddComponent<engine::ui::Slider>();
    return controllerRef;
  }
};

}  // namespace game::testing
