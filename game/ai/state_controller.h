#pragma once
// StateController: the enemy's brain. It holds the running State and every per-enemy value the shared
// states, actions and decisions work on (speeds, waypoints, timers, health); each frame, unless the
// game is paused or the brain is off, it runs its state's actions and transitions and feeds the
// agent's movement to the animation's "Speed". It also takes the player's hits (GotDamage), dies
// once (Dead: counted off, paid out, removed 3 s later) and switches its attack volume from the
// attack animation (EnableAttackBox, DisableAttackBox).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/component.h"

namespace engine {
class AudioSource;
namespace navigation {
class NavMeshAgent;
}
}  // namespace engine

namespace game {

class HideSelf;
class LevelManager;
class State;

class StateController : public engine::Component {
 public:
  StateController();

  // What a frame reads (the tick, its state's actions and decisions, the animation's "Speed") comes
  // first, together: a crowd's brains are each reached from cold once a frame. The fields after
  // animVersion are read seldom.
  /// The brain runs only while this is set.
  bool activeAI = false;
  /// Set once, when the enemy dies.
  bool isDead = false;
  /// The waypoint being walked to, an index into wayPointList.
  int nextWayPoint = 0;
  /// Patrol speed (moveSpeed) and chase speed (moveSpeed + 2), units per second.
  float normalSpeed = 0.0f;
  float chaseSpeed = 0.0f;
  /// How near the player must come for the enemy to notice, units.
  float lookDistance = 0.0f;
  /// Seconds counted by countdowns in the current state; 0 again on every state change and attack.
  float stateTimeElapsed = 0.0f;
  /// Read with isDead by the health bar.
  float health = 0.0f;
  /// The running state; authored with the first one.
  std::shared_ptr<const State> currentState;
  /// A transition to this state keeps the state as it is.
  std::shared_ptr<const State> remainState;
  engine::Ref<engine::navigation::NavMeshAgent> agent;
  engine::Ref<engine::animation::Animator> anim;
  engine::Ref<engine::SceneObject> player;
  /// Waypoints in patrol order: the authored ones, then the children of the patrol points object.
  std::vector<engine::Ref<engine::SceneObject>> wayPointList;

 private:
  // "Speed", looked up once: the brain feeds it every frame.
  engine::animation::AnimatorParameterId speedParameter;
  // The animator anim named when it was last read, with the runtime's objects version then: while anim
  // holds the same life token and nothing has been freed since, it is still there, and a frame need not
  // reach the token (one more cache line per enemy) to know it.
  engine::Ref<engine::animation::Animator> animRead;
  engine::animation::Animator* animKept = nullptr;
  std::uint64_t animVersion = 0;

 public:
  /// Walking speed, units per second.
  float moveSpeed = 0.0f;
  /// How fast the attack turns the enemy toward the player (blend factor per second).
  float rotateSpeed = 4.0f;
  /// Seconds between strikes.
  float attackRate = 0.0f;
  /// The enemy's attack volume (its HurtPlayer), switched by the attack animation.
  engine::Ref<engine::SceneObject> attackPoint;
  engine::Ref<LevelManager> lm;
  engine::Ref<engine::AudioSource> deathSound;
  engine::Ref<engine::AudioSource> attackSound;
  /// Coins paid at death are drawn from 100 up to, not including, this (100 when it is 100 or less).
  int maxReward = 200;

  void TransitionToState(const std::shared_ptr<const State>& nextState);
  /// Counts the frame time into stateTimeElapsed; whether it has reached `duration` seconds.
  bool CheckIfCountDownElapsed(float duration);
  void OnExitState();
  void UpdateAnimator();

  /// Strikes: the animation's "Attack", then the countdown starts again.
  void Attack();
  void EnableAttackBox();
  void DisableAttackBox();
  /// A hit from the player; at 0 health or below the enemy dies (once).
  void GotDamage(float damage);

  /// The coins drawn at death (0 before).
  int RewardDrawn() const { return reward; }
  /// The object whose children are the waypoints, found when created.
  engine::SceneObject* PatrolPointsParent() const { return patrolPointsParent.Get(); }
  /// Distance from the enemy's pivot to the player's, units: how near the player is to notice
  /// (lookDistance) and to reach (the agent's stoppingDistance). On the same ground (heights within
  /// kSameGroundHeight) it is measured across the ground: the enemy's pivot rides on the navigation
  /// mesh, which lies a voxel or two above the ground the player stands on, and the agent stops by its
  /// path over the mesh, so a straight line through that height would keep an enemy that stopped at its
  /// stopping distance just out of its own reach. A player on a platform above or below is as far as
  /// the straight line.
  float DistanceToPlayer() const;
  /// Height difference (units) still counted as standing on the same ground: a step or the mesh's
  /// offset, not a platform.
  static constexpr float kSameGroundHeight = 0.5f;

 protected:
  void OnCreated() override;
  void OnFirstFrame() override;
  void OnTick() override;
  void PrefetchForFrame() const override;

 private:
  void GettingPatrolPoints();
  void Dead();
  void Reward();
  /// What anim names (through animKept while it holds); throws MissingReferenceError as anim-> does.
  engine::animation::Animator& KeptAnimator();

  engine::Ref<engine::SceneObject> patrolPointsParent;
  engine::Ref<HideSelf> hider;
  int reward = 0;
};

}  // namespace game
