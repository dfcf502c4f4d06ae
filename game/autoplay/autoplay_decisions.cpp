#include "game/autoplay/autoplay_decisions.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/math/rotation.h"
#include "game/autoplay/autoplay_senses.h"

namespace game {
namespace {

// How long a screen may take to come, or to let the bot on, before the run counts as lost (unscaled
// seconds).
constexpr double kScreenTimeout = 60.0;
// How long one level may last (unscaled seconds).
constexpr double kLevelTimeout = 600.0;
// The character's strike reaches this far from its pivot (attack point 1.1 ahead, 1.3 radius), and
// an enemy's body is 0.4 to 0.5 wide: strike from a little nearer than the sum, facing the enemy.
constexpr float kStrikeDistance = 2.2f;
constexpr float kFacingDegrees = 20.0f;
// Beyond this the character sprints to close in.
constexpr float kSprintDistance = 7.0f;
// Cornered: this many enemies this near while health is below the skill's share of the maximum.
constexpr float kCrowdDistance = 4.0f;
constexpr int kCrowdSize = 2;
constexpr double kRetreatSeconds = 1.2;
constexpr double kRetreatCooldown = 4.0;

}  // namespace

AutoplayDecisions::AutoplayDecisions(std::optional<int> levels, AutoplaySkill skill, std::uint64_t seed,
                                     bool reportResults)
    : levelsAsked_(levels), skill_(skill), dice_(seed), reportResults_(reportResults) {}

const AutoplayDecision& AutoplayDecisions::Decide(const AutoplaySnapshot& seen) {
  // Clear the decision of the frame before in place, so that its buffers are reused.
  decision_.release = false;
  decision_.lines.clear();
  decision_.click.clear();
  decision_.releaseAttack = false;
  decision_.stick.reset();
  decision_.sprint.reset();
  decision_.sprintFirst = false;
  decision_.attack = false;
  decision_.finish = false;
  if (state_ != AutoplayState::Running) return decision_;

  now_ = seen.time;
  nowUnscaled_ = seen.unscaledTime;
  if (phaseStart_ < 0.0) EnterPhase(phase_);
  switch (phase_) {
    case Phase::Menu: Menu(seen); break;
    case Phase::Brief: Brief(seen); break;
    case Phase::Fight: Fight(seen); break;
    case Phase::Outro: Outro(seen); break;
  }
  return decision_;
}

void AutoplayDecisions::Menu(const AutoplaySnapshot& seen) {
  // A script may have started a level already: play on from it.
  if (seen.briefShown) {
    if (level_ == 0) ChooseLevel(seen.levelID, seen.levelCount);
    EnterPhase(Phase::Brief);
    return;
  }
  if (level_ == 0 && seen.firstOpenLevel >= 0) menuLevel_ = seen.firstOpenLevel + 1;
  if (!seen.inMainMenu) {
    GivesUp(kScreenTimeout, "the main menu never came");
    return;
  }
  // One frame for the menu to settle, then one click per frame, as a player taps. Whatever keeps the
  // bot from the level (a button that takes no click, no level to play) ends the run in time.
  if (menuStep_++ == 0) return;
  if (seen.policyShown) {
    if (seen.policyAcceptClickable) {
      decision_.click = "Policy Accept Button";
    } else {
      GivesUp(kScreenTimeout, "the policy's Accept button takes no click");
    }
    return;
  }
  if (seen.levelCount == 0) {
    GivesUp(kScreenTimeout, "the level catalogue is empty");
    return;
  }
  if (level_ == 0) {
    if (!seen.playClickable) {
      GivesUp(kScreenTimeout, "the Play button takes no click");
      return;
    }
    // Everything won already: play the campaign again from the start.
    ChooseLevel(seen.firstOpenLevel < 0 ? 0 : seen.firstOpenLevel, seen.levelCount);
    decision_.click = "Play Button";
    return;
  }
  const auto button = static_cast<std::size_t>(level_ - 1);
  if (button < seen.levelButtonClickable.size() && seen.levelButtonClickable[button]) {
    decision_.click = fmt::format("Level {} Button", level_);
    EnterPhase(Phase::Brief);
    return;
  }
  GivesUp(kScreenTimeout, "its level button takes no click");
}

void AutoplayDecisions::ChooseLevel(int levelID, int levelCount) {
  level_ = menuLevel_ = levelID + 1;
  const int left = std::max(1, levelCount - levelID);
  levelsToWin_ = levelsAsked_ ? std::min(*levelsAsked_, left) : left;
  if (levelsAsked_ && *levelsAsked_ > left)
    Say(fmt::format("[autoplay] only {} level(s) from level {} on; playing those", left, level_));
  Say(fmt::format("[autoplay] starting level {} ({} level(s) to win)", level_, levelsToWin_));
}

void AutoplayDecisions::Brief(const AutoplaySnapshot& seen) {
  // The brief is in the scene from its first frame; the fly-in hides it and shows it again on arrival.
  if (!seen.flyingIn && now_ - phaseStart_ > 0.1 && seen.missionStartClickable) {
    decision_.click = "Mission Start Button";
    EnterPhase(Phase::Fight);
    levelStart_ = now_;
    retreatUntil_ = -1.0;
    nextRetreat_ = 0.0;
    lastHealth_ = -1.0f;
    maxHealth_ = damage_ = 0.0f;
    strikes_ = 0;
    target_.reset();
    strikeDistance_ = kStrikeDistance;
    return;
  }
  GivesUp(kScreenTimeout, "its mission brief never came");
}

void AutoplayDecisions::Fight(const AutoplaySnapshot& seen) {
  const double elapsed = now_ - levelStart_;
  TrackHealth(seen);
  if (seen.dead) {
    ReleaseControls();
    Say(fmt::format("[autoplay] level {} lost in {:.1f} s", level_, elapsed));
    ReportResult("died", elapsed);
    Finish(AutoplayState::Lost);
    return;
  }
  if (seen.levelComplete) {
    ReleaseControls();
    Say(fmt::format("[autoplay] level {} won in {:.1f} s", level_, elapsed));
    ReportResult("won", elapsed);
    ++won_;
    // On to the level-complete screen, which records the win, also after the last level asked.
    EnterPhase(Phase::Outro);
    return;
  }
  if (nowUnscaled_ - phaseUnscaledStart_ > kLevelTimeout) {
    ReleaseControls();
    Say(fmt::format("[autoplay] level {} lost in {:.1f} s: no end after {:.0f} s", level_, elapsed, kLevelTimeout));
    ReportResult("timeout", elapsed);
    Finish(AutoplayState::Lost);
    return;
  }
  if (!seen.hasCharacter) return;

  const glm::vec2 here = seen.position;
  bool found = false;
  glm::vec2 toEnemy(0.0f);
  float nearestDistance = std::numeric_limits<float>::max();
  glm::vec2 away(0.0f);
  int crowd = 0;
  for (const glm::vec2& enemy : seen.enemies) {
    const glm::vec2 offset = enemy - here;
    const float distance = glm::length(offset);
    if (distance < nearestDistance) {
      nearestDistance = distance;
      toEnemy = offset;
      found = true;
    }
    if (distance < kCrowdDistance) {
      ++crowd;
      if (distance > 0.0f) away -= offset / distance;
    }
  }

  // A tap is pressed for exactly one frame.
  decision_.releaseAttack = attackHeld_;
  attackHeld_ = false;

  if (!found) {
    Steer(seen, 0.0f, 0.0f);
    decision_.sprint = false;
    return;
  }

  const bool cornered = seen.maxHealth > 0.0f && seen.health < skill_.lowHealth * seen.maxHealth && crowd >= kCrowdSize;
  if (cornered && now_ >= nextRetreat_ && retreatUntil_ < now_) {
    retreatUntil_ = now_ + kRetreatSeconds;
    nextRetreat_ = now_ + kRetreatSeconds + kRetreatCooldown;
  }
  if (now_ < retreatUntil_ && glm::length(away) > 0.0f) {
    // Sprint out of the crowd: the quickest enemy follows first, and is fought alone.
    Steer(seen, away.x, away.y);
    decision_.sprint = true;
    return;
  }

  if (Reacting(here + toEnemy)) {
    Steer(seen, 0.0f, 0.0f);
    decision_.sprint = false;
    return;
  }
  decision_.sprint = nearestDistance > kSprintDistance;
  decision_.sprintFirst = true;
  if (nearestDistance > (skill_.Perfect() ? kStrikeDistance : strikeDistance_)) {
    Aim(seen, toEnemy);
    return;
  }
  const float wanted = engine::math::HeadingOf(glm::vec3(toEnemy.x, 0.0f, toEnemy.y));
  float off = std::fmod(wanted - seen.heading + 540.0f, 360.0f) - 180.0f;
  if (std::fabs(off) > kFacingDegrees && !seen.attacking) {
    Aim(seen, toEnemy);
    return;
  }
  Steer(seen, 0.0f, 0.0f);
  const bool ready = skill_.Perfect() || now_ >= nextSwing_;
  if (!seen.attacking && seen.hasAttackButton && ready) {
    decision_.attack = true;
    attackHeld_ = true;
    if (!skill_.Perfect()) {
      // The next swing may start from further than the strike reaches, and a moment later.
      strikeDistance_ = kStrikeDistance + skill_.reachSlack * static_cast<float>(dice_.Uniform());
      nextSwing_ = now_ + skill_.swingPauseSeconds * dice_.Uniform();
    }
  }
}

void AutoplayDecisions::TrackHealth(const AutoplaySnapshot& seen) {
  if (!seen.hasCharacter) return;
  if (lastHealth_ >= 0.0f && seen.health < lastHealth_) {
    damage_ += lastHealth_ - seen.health;
    ++strikes_;
  }
  lastHealth_ = seen.health;
  maxHealth_ = seen.maxHealth;
}

void AutoplayDecisions::ReportResult(const char* ended, double elapsed) {
  if (!reportResults_) return;
  Say(fmt::format(
      "[autoplay] result {{\"level\":{},\"ended\":\"{}\",\"time\":{:.3f},\"health\":{:.2f},\"maxHealth\":{:.2f},"
      "\"damage\":{:.2f},\"strikes\":{}}}",
      level_, ended, elapsed, std::max(0.0f, lastHealth_), maxHealth_, damage_, strikes_));
}

bool AutoplayDecisions::Reacting(glm::vec2 target) {
  if (skill_.Perfect()) return false;
  // An enemy that moved more than this since the frame before is another one.
  constexpr float kSameTarget = 1.0f;
  if (!target_ || glm::length(target - *target_) > kSameTarget) engageAt_ = now_ + skill_.reactionSeconds;
  target_ = target;
  return now_ < engageAt_;
}

void AutoplayDecisions::Aim(const AutoplaySnapshot& seen, glm::vec2 toward) {
  if (skill_.Perfect()) {
    Steer(seen, toward.x, toward.y);
    return;
  }
  if (now_ >= nextAim_) {
    aimError_ = skill_.aimErrorDegrees * static_cast<float>(dice_.Signed());
    nextAim_ = now_ + skill_.aimHoldSeconds;
  }
  const float turn = glm::radians(aimError_);
  const float c = std::cos(turn), s = std::sin(turn);
  Steer(seen, c * toward.x - s * toward.y, s * toward.x + c * toward.y);
}

void AutoplayDecisions::Outro(const AutoplaySnapshot& seen) {
  if (won_ >= levelsToWin_) {
    // The screen marks the level complete and unlocks the next as it shows; then the run is over.
    if (seen.nextLevelShown) {
      Finish(AutoplayState::Won);
      return;
    }
  } else if (seen.nextLevelClickable) {
    decision_.click = "Next Level Button";
    ++level_;
    EnterPhase(Phase::Brief);
    return;
  }
  GivesUp(kScreenTimeout, "its level-complete screen never came");
}

void AutoplayDecisions::Steer(const AutoplaySnapshot& seen, float x, float z) {
  glm::vec2 stick(0.0f);
  if (x != 0.0f || z != 0.0f) {
    // The character walks at the stick's heading plus the camera's: aim the stick at the rest.
    const float heading = glm::radians(engine::math::HeadingOf(glm::vec3(x, 0.0f, z)) - seen.cameraHeading);
    stick = {std::sin(heading), std::cos(heading)};
  }
  decision_.stick = stick;
}

void AutoplayDecisions::ReleaseControls() {
  decision_.release = true;
  attackHeld_ = false;
}

void AutoplayDecisions::Finish(AutoplayState result) {
  decision_.finish = true;
  attackHeld_ = false;
  state_ = result;
}

void AutoplayDecisions::EnterPhase(Phase phase) {
  phase_ = phase;
  phaseStart_ = now_;
  phaseUnscaledStart_ = nowUnscaled_;
}

bool AutoplayDecisions::GivesUp(double limit, const char* why) {
  if (nowUnscaled_ - phaseUnscaledStart_ <= limit) return false;
  Say(fmt::format("[autoplay] level {} lost: {} after {:.0f} s", level_ == 0 ? menuLevel_ : level_, why, limit));
  Finish(AutoplayState::Lost);
  return true;
}

void AutoplayDecisions::Say(std::string line) { decision_.lines.push_back(std::move(line)); }

}  // namespace game
