#pragma once
// AutoplaySenses: what the autoplay bot sees of the game each frame, copied into a plain AutoplaySnapshot
// that the bot decides from. It reads the runtime, the game's state and the input layer, and writes none
// of them. Out of a fight it looks at the screens; in a fight, at the character and the enemies.

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/scene_lookup.h"

namespace engine {
namespace input {
class Input;
}
}  // namespace engine

namespace game {

class CinematicCamera;
class PlayerController;
class StateController;

/// One frame of the game as the bot sees it. Positions are world units on the ground plane (x, z);
/// headings are degrees as engine::math::HeadingOf gives them. Fields of the part not looked at hold
/// their defaults.
struct AutoplaySnapshot {
  double time = 0.0;  ///< game time, seconds
  /// Unscaled game time, seconds: it runs on while the game is paused (time scale 0).
  double unscaledTime = 0.0;

  // The screens (looked at out of a fight). "Takes a click": active, and a click would go through now.
  bool inMainMenu = false;             ///< the active scene is "MainMenu"
  bool briefShown = false;             ///< the "Mission Start Button" is active
  bool missionStartClickable = false;  ///< the "Mission Start Button" takes a click
  bool flyingIn = false;               ///< the level's fly-in camera is still running
  bool policyShown = false;            ///< the "Policy Window" is active
  bool policyAcceptClickable = false;  ///< the "Policy Accept Button" takes a click
  bool playClickable = false;          ///< the "Play Button" takes a click
  /// Whether "Level N Button" takes a click, at N - 1, for every level of the catalogue; main menu only.
  std::vector<char> levelButtonClickable;
  bool nextLevelShown = false;      ///< the "Next Level Button" is active
  bool nextLevelClickable = false;  ///< the "Next Level Button" takes a click
  int levelCount = 0;               ///< levels in the catalogue; 0 without a game manager or its levels
  int levelID = 0;                  ///< the game manager's chosen level, a position in the catalogue
  int firstOpenLevel = -1;          ///< position of the first unlocked level that is not complete; -1: none

  // The fight (looked at in a fight).
  bool dead = false;           ///< the game manager says the character died
  bool levelComplete = false;  ///< the game manager says the level is won
  bool hasCharacter = false;   ///< a "Player" with its controller is in the scene; the rest needs one
  glm::vec2 position{0.0f};    ///< the character's
  float heading = 0.0f;        ///< the way the character faces
  float health = 0.0f;
  float maxHealth = 0.0f;
  bool attacking = false;          ///< the character is in an attack
  float cameraHeading = 0.0f;      ///< the "GameCamera"'s; 0 without one
  bool hasAttackButton = false;    ///< the input layer has the on-screen "Attack" button
  std::vector<glm::vec2> enemies;  ///< living enemies' positions, in the scene's order
};

class AutoplaySenses {
 public:
  /// `runtime` and `input` must outlive the senses.
  AutoplaySenses(const engine::Runtime& runtime, const engine::input::Input& input);

  /// Fills `snapshot` with this frame: the fight when `fighting`, else the screens. Reuses its buffers.
  void Read(bool fighting, AutoplaySnapshot& snapshot);

 private:
  using Named = engine::SceneLookup<>;
  void ReadScreens(AutoplaySnapshot& snapshot);
  void ReadFight(AutoplaySnapshot& snapshot);
  /// The first active object `lookup` finds takes a click.
  bool Clickable(Named& lookup);

  const engine::Runtime& runtime_;
  const engine::input::Input& input_;
  // What the bot looks at, found again only when the scenes' objects change: it reads every frame.
  Named missionStart_{Named::Key::Name, "Mission Start Button"};
  Named policyWindow_{Named::Key::Name, "Policy Window"};
  Named policyAccept_{Named::Key::Name, "Policy Accept Button"};
  Named play_{Named::Key::Name, "Play Button"};
  Named nextLevel_{Named::Key::Name, "Next Level Button"};
  std::vector<Named> levelButtons_;  // "Level N Button" at N - 1, made as the catalogue needs them
  engine::SceneLookup<CinematicCamera> flyIn_{engine::SceneLookup<CinematicCamera>::Key::Component};
  Named camera_{Named::Key::Tag, "GameCamera"};
  engine::SceneLookup<PlayerController> player_{engine::SceneLookup<PlayerController>::Key::Tag, "Player"};
  engine::SceneLookup<StateController> enemies_{engine::SceneLookup<StateController>::Key::Tag, "Enemy"};
};

}  // namespace game
