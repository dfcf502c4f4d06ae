#pragma once
// AutoplayDecisions: the autoplay bot's mind. From a frame's AutoplaySnapshot and its own memory (the
// phase of the level, the phase's timers, the retreat) it chooses that frame's inputs as a plain
// AutoplayDecision; it touches nothing else, so it runs without a runtime. It accepts the policy,
// starts the first unlocked level that is not complete, waits out the fly-in, starts the mission,
// fights the nearest living enemy, backs off when cornered with little health, and goes on to the
// next level until the asked number of levels is won or the character dies. Times are game seconds;
// the limits on how long a screen or a level may take run on unscaled time, so a game paused at a
// time scale of 0 cannot keep the bot waiting for ever either. How well it fights is its
// AutoplaySkill (autoplay_skill.h); asked to, it also prints each level's figures as one line,
// `[autoplay] result {...}` (JSON: level, how it ended, game time, health left, damage taken, strikes
// received), for the balance report.

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "game/autoplay/autoplay_skill.h"

namespace game {

struct AutoplaySnapshot;

enum class AutoplayState {
  /// Run another frame, then call BeforeFrame again.
  Running,
  /// Every asked level was won.
  Won,
  /// The character died, or a level or screen never came.
  Lost,
};

/// One frame's inputs, applied in the order of the fields (the session recorder keeps that order).
struct AutoplayDecision {
  /// First, let go of everything: the stick at rest, "Attack" and "Sprint" up.
  bool release = false;
  /// Then these lines are printed, in order ("[autoplay] ...").
  std::vector<std::string> lines;
  /// Then this object is clicked; it takes clicks, as the snapshot said. Empty: no click.
  std::string click;
  /// Then "Attack" is let go: the tap of the frame before lasted its one frame.
  bool releaseAttack = false;
  /// Then the on-screen stick and the keyboard axes are set to this (x right, y ahead; length 0 to 1;
  /// relative to the camera's heading); none leaves them as they are.
  std::optional<glm::vec2> stick;
  /// "Sprint" held or let go; none leaves it as it is. Set before the stick when `sprintFirst`.
  std::optional<bool> sprint;
  bool sprintFirst = false;
  /// Then "Attack" goes down, to be let go on the next frame.
  bool attack = false;
  /// Last, the run is over: let go of everything again.
  bool finish = false;
};

class AutoplayDecisions {
 public:
  /// `levels`: how many levels to win; none means every level from the first one played to the last.
  /// `seed` seeds the dice of a skill below 1; `reportResults` adds the `[autoplay] result` lines.
  explicit AutoplayDecisions(std::optional<int> levels, AutoplaySkill skill = {}, std::uint64_t seed = 1,
                             bool reportResults = false);

  /// This frame's inputs for what `seen` shows (none once the run is over). Valid until the next call.
  const AutoplayDecision& Decide(const AutoplaySnapshot& seen);
  /// The bot is fighting: the next snapshot is to show the fight rather than the screens.
  bool Fighting() const { return phase_ == Phase::Fight; }
  AutoplayState State() const { return state_; }
  int LevelsWon() const { return won_; }

 private:
  enum class Phase { Menu, Brief, Fight, Outro };

  void Menu(const AutoplaySnapshot& seen);
  /// Plays from level `levelID` (a position in the catalogue of `levelCount` levels) on.
  void ChooseLevel(int levelID, int levelCount);
  void Brief(const AutoplaySnapshot& seen);
  void Fight(const AutoplaySnapshot& seen);
  void Outro(const AutoplaySnapshot& seen);
  /// Steers toward world direction (x, z) (zero stops), turned into the camera's frame as the stick is read.
  void Steer(const AutoplaySnapshot& seen, float x, float z);
  void ReleaseControls();
  void Finish(AutoplayState result);
  void EnterPhase(Phase phase);
  /// Whether the phase has run past `limit` (unscaled seconds); if so, the run is lost with
  /// "[autoplay] level N lost: <why> after L s".
  bool GivesUp(double limit, const char* why);
  void Say(std::string line);
  /// Counts the strikes the character took since the frame before.
  void TrackHealth(const AutoplaySnapshot& seen);
  /// The `[autoplay] result` line of the level just ended, when asked for.
  void ReportResult(const char* ended, double elapsed);
  /// A skill below 1 holds back before a new target: true while it still waits.
  bool Reacting(glm::vec2 target);
  /// Steers toward (x, z) turned by the skill's aiming error.
  void Aim(const AutoplaySnapshot& seen, glm::vec2 toward);

  AutoplayDecision decision_;
  std::optional<int> levelsAsked_;
  int levelsToWin_ = 0;  // settled when the first level is chosen
  AutoplayState state_ = AutoplayState::Running;
  Phase phase_ = Phase::Menu;
  double now_ = 0.0;
  double nowUnscaled_ = 0.0;
  int won_ = 0;
  int level_ = 0;                    // the level being played, as shown (1 for the first)
  double phaseStart_ = -1.0;         // game time the phase began
  double phaseUnscaledStart_ = 0.0;  // and its unscaled time
  double levelStart_ = 0.0;          // game time the mission started
  int menuLevel_ = 1;                // the level the menu is to start, as shown, before one is chosen
  int menuStep_ = 0;
  bool attackHeld_ = false;
  double retreatUntil_ = -1.0;
  double nextRetreat_ = 0.0;

  AutoplaySkill skill_;
  AutoplayDice dice_;
  bool reportResults_ = false;
  // The level's strikes, from the character's health frame to frame.
  float lastHealth_ = -1.0f;
  float maxHealth_ = 0.0f;
  float damage_ = 0.0f;
  int strikes_ = 0;
  // A skill below 1: the target last seen and when the bot engages it, the aiming error and when it
  // is drawn again, the reach of the next swing and when it may start.
  std::optional<glm::vec2> target_;
  double engageAt_ = 0.0;
  float aimError_ = 0.0f;
  double nextAim_ = 0.0;
  float strikeDistance_ = 0.0f;
  double nextSwing_ = 0.0;
};

}  // namespace game
