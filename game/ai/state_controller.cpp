#include "game/ai/state_controller.h"

#include <cmath>
#include <glm/glm.hpp>

#include "engine/audio/audio_source.h"
#include "engine/core/prefetch.h"
#include "engine/core/runtime.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "game/ai/hide_self.h"
#include "game/ai/state.h"
#include "game/flow/level_manager.h"
#include "game/state/game_manager.h"

namespace game {
namespace {

// Above this speed (units per second) the agent counts as moving.
constexpr float kMovingSpeed = 0.00001f;
constexpr float kSpeedDampTime = 0.1f;
// The chase runs this much faster than the patrol, units per second.
constexpr float kChaseBonus = 2.0f;

}  // namespace

void StateController::OnCreated() {
  engine::SceneObject& self = Object();
  agent = GetComponent<engine::navigation::NavMeshAgent>();
  anim = GetComponent<engine::animation::Animator>();
  // The level's layout: the enemy sits in a group whose parent's first child holds the waypoints.
  engine::SceneObject* parent = self.Parent();
  engine::SceneObject* grandparent = parent ? parent->Parent() : nullptr;
  if (grandparent && !grandparent->Children().empty()) patrolPointsParent = grandparent->Children().front();
  if (agent) agent->speed = moveSpeed;
  GettingPatrolPoints();
  normalSpeed = moveSpeed;
  chaseSpeed = moveSpeed + kChaseBonus;
}

void StateController::GettingPatrolPoints() {
  if (!patrolPointsParent) return;
  for (engine::SceneObject* child : patrolPointsParent->Children()) wayPointList.emplace_back(child);
}

void StateController::OnFirstFrame() {
  engine::Runtime& runtime = GetRuntime();
  lm = runtime.FindComponent<LevelManager>();
  hider = GetComponent<HideSelf>();
  player = runtime.FindWithTag("Player");
}

StateController::StateController() {
  // A frame reads the fields up to the kept animator's version (see the header).
  ReadInFrames(static_cast<std::size_t>(reinterpret_cast<const char*>(&animVersion + 1) -
                                        reinterpret_cast<const char*>(this)));
  AskAheadOfFrames();
}

void StateController::PrefetchForFrame() const {
  // What a tick reaches past the brain: the agent (through its Ref), the waypoint walked to, and the
  // animator the "Speed" goes to (by its kept address, only asked for).
  agent.Prefetch();
  if (nextWayPoint >= 0 && static_cast<std::size_t>(nextWayPoint) < wayPointList.size())
    __builtin_prefetch(&wayPointList[static_cast<std::size_t>(nextWayPoint)]);
  if (animKept) {
    const auto* animator = reinterpret_cast<const char*>(animKept);
    engine::PrefetchLines(animator, animator + sizeof(engine::animation::Animator));
  }
}

void StateController::OnTick() {
  if (GameManager::instance->isPause) return;
  if (!activeAI) return;
  // This frame's state: the transitions of a state entered now are asked from the next frame on.
  const std::shared_ptr<const State> state = currentState;
  if (state) state->UpdateState(*this);
  UpdateAnimator();
}

void StateController::TransitionToState(const std::shared_ptr<const State>& nextState) {
  // No target counts as the marker: the state stays rather than becoming nothing.
  if (!nextState || nextState == remainState) return;
  currentState = nextState;
  OnExitState();
}

bool StateController::CheckIfCountDownElapsed(float duration) {
  stateTimeElapsed += GetTime().deltaTime;
  return stateTimeElapsed >= duration;
}

void StateController::OnExitState() { stateTimeElapsed = 0.0f; }

engine::animation::Animator& StateController::KeptAnimator() {
  const std::uint64_t version = GetRuntime().ObjectsVersion();
  if (version != animVersion || !anim.SharesToken(animRead)) {
    engine::animation::Animator& named = *anim;
    animRead = anim;
    animKept = &named;
    animVersion = version;
  }
  return *animKept;
}

void StateController::UpdateAnimator() {
  engine::animation::Animator& animator = KeptAnimator();
  if (!speedParameter.Valid() || speedParameter.controller != animator.controller.get())
    speedParameter = animator.FindParameter("Speed");
  const float moving = glm::length(agent->Velocity()) > kMovingSpeed ? 1.0f : 0.0f;
  animator.SetFloat(speedParameter, moving, kSpeedDampTime, GetTime().deltaTime);
}

float StateController::DistanceToPlayer() const {
  const glm::vec3 apart = player->Position() - Object().Position();
  const float across = glm::length(glm::vec2(apart.x, apart.z));
  // A player up on a platform or down in a pit is as far as the straight line says.
  return std::abs(apart.y) <= kSameGroundHeight ? across : glm::length(apart);
}

}  // namespace game
