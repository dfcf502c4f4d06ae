/*
 * Ties the AI's C++ classes to the content registry by pairing quoted names with member pointers,
 * and with a permitted range for the numbers. RegisterAiTypes covers the data the state machine is
 * built from and the components that carry it out on an enemy; RegisterAiRules separately adds the
 * checks on authored content. The quoted names are plain text the compiler cannot compare with the
 * members, so renaming a member leaves its registered name as it was.
 */
#include "game/ai/ai_types.h"

#include <nlohmann/json.hpp>

#include "engine/audio/audio_source.h"
#include "engine/content/registry.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/ui/slider.h"
#include "game/ai/active_state_decision.h"
#include "game/ai/ai_rules.h"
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

namespace game {
namespace {

using engine::content::Between;

// An enemy walks at a few metres a second; the crowd and its steering take tens at most.
constexpr engine::content::NumberRange kCharacterSpeed = Between(0, 50);

}  // namespace

void RegisterAiTypes(engine::content::Registry& registry) {
  // A record rather than an asset, because a State holds its Transitions by value in a vector.
  registry.AddRecord<Transitions>("Transitions")
      .Field("decision", &Transitions::decision)
      .Field("trueState", &Transitions::trueState)
      .Field("falseState", &Transitions::falseState);
  // The order of both lists matters: actions run first to last, and when several transitions
  // change the state in one frame, the last one wins.
  registry.AddAsset<State>("State").Field("actions", &State::actions).Field("transition", &State::transition);
  // The actions and decisions have no fields: a file names only its type.
  registry.AddAsset<PatrolAction>("PatrolAction");
  registry.AddAsset<ChaseAction>("ChaseAction");
  registry.AddAsset<AttackAction>("AttackAction");
  registry.AddAsset<ScanDecision>("ScanDecision");
  registry.AddAsset<InAttackRangeDecision>("InAttackRangeDecision");
  registry.AddAsset<ActiveStateDecision>("ActiveStateDecision");

  using SC = StateController;
  // Some of these fields are overwritten at run time: OnCreated assigns agent, anim, normalSpeed
  // and chaseSpeed, and OnFirstFrame assigns lm and player. A moveSpeed of 3 gives a normalSpeed
  // of 3 and a chaseSpeed of 5. Entries in wayPointList stay, with the patrol points appended
  // after them.
  registry.AddComponent<SC>("StateController")
      .Field("isDead", &SC::isDead)
      .Field("currentState", &SC::currentState)
      .Field("remainState", &SC::remainState)
      .Field("moveSpeed", &SC::moveSpeed, kCharacterSpeed)
      .Field("rotateSpeed", &SC::rotateSpeed, Between(0, 1000))
      .Field("agent", &SC::agent)
      .Field("anim", &SC::anim)
      .Field("activeAI", &SC::activeAI)
      .Field("wayPointList", &SC::wayPointList)
      .Field("nextWayPoint", &SC::nextWayPoint)
      .Field("player", &SC::player)
      .Field("stateTimeElapsed", &SC::stateTimeElapsed, Between(0, 1e6))
      .Field("attackPoint", &SC::attackPoint)
      .Field("attackRate", &SC::attackRate, Between(0, 3600))
      .Field("lookDistance", &SC::lookDistance, Between(0, 500))
      .Field("normalSpeed", &SC::normalSpeed, kCharacterSpeed)
      .Field("chaseSpeed", &SC::chaseSpeed, kCharacterSpeed)
      .Field("health", &SC::health, Between(0, 1e6))
      .Field("lm", &SC::lm)
      .Field("deathSound", &SC::deathSound)
      .Field("attackSound", &SC::attackSound)
      .Field("maxReward", &SC::maxReward, Between(0, 1000000))
      .Method("OnExitState", &SC::OnExitState)
      .Method("UpdateAnimator", &SC::UpdateAnimator)
      .Method("Attack", &SC::Attack)
      .Method("EnableAttackBox", &SC::EnableAttackBox)
      .Method("DisableAttackBox", &SC::DisableAttackBox)
      .Method("GotDamage", &SC::GotDamage)
      .LiveState([](const SC& c, nlohmann::json& out) {
        // The coin amount drawn at death, even when the roll paid a gem instead.
        out["reward"] = c.RewardDrawn();
        // Null when the enemy had no grandparent object, or one without children, at creation.
        // Wrapping the name in json lets the other branch become a JSON null.
        out["patrolPointsParent"] = c.PatrolPointsParent() ? nlohmann::json(c.PatrolPointsParent()->name) : nullptr;
      });
  registry.AddComponent<HurtPlayer>("HurtPlayer").Field("damagePerHit", &HurtPlayer::damagePerHit, Between(0, 1e6));
  // The routine's name is the same text DeleteIt passes to StartRoutine; keep the two alike.
  registry.AddComponent<HideSelf>("HideSelf")
      .Method("DeleteIt", &HideSelf::DeleteIt)
      .Routine("CleanTheSpace", &HideSelf::CleanTheSpace);
  // OnFirstFrame looks up player itself but uses stateContoller and healthSlider untested, so
  // those two must be assigned beforehand.
  registry.AddComponent<EnemyCanvas>("EnemyCanvas")
      .Field("stateContoller", &EnemyCanvas::stateContoller)
      .Field("healthSlider", &EnemyCanvas::healthSlider)
      .Field("player", &EnemyCanvas::player)
      .Method("UpdateHealthSlider", &EnemyCanvas::UpdateHealthSlider)
      .Routine("FaceTowardPlayer", &EnemyCanvas::FaceTowardPlayer);
}

void RegisterAiRules(engine::content::Registry& registry) {
  // In play, a transition without a decision is skipped and a missing target keeps the state, so
  // neither mistake would show as an error there.
  registry.AddLibraryCheck(CheckStateTransitions).AddLibraryCheck(CheckEnemyBrains);
}

}  // namespace game
