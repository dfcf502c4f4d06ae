#pragma once
// Autoplay: a bot that plays the game through the inputs a player has: clicks on the menu and the
// level's screens, the on-screen stick (and the keyboard axes, for the keyboard scheme) and the
// "Attack" and "Sprint" buttons. It accepts the policy, starts the first unlocked level that is not
// complete, waits out the fly-in, starts the mission, fights the nearest living enemy, backs off
// when cornered with little health, and goes on to the next level until the asked number of levels
// is won or the character dies. It reads the game (positions, health, flags) but never writes it.
// Its lines start with "[autoplay]"; times are game time.

#include <cstdint>
#include <optional>
#include <string>

namespace engine {
class Runtime;
class SceneObject;
namespace automation {
class ScriptRecorder;
}
namespace input {
class Input;
class OnScreenButton;
}
}  // namespace engine

namespace game {

enum class AutoplayState {
  /// Run another frame, then call BeforeFrame again.
  Running,
  /// Every asked level was won.
  Won,
  /// The character died, or a level or screen never came.
  Lost,
};

class Autoplay {
 public:
  /// `levels`: how many levels to win; none means every level from the first one played to the last.
  /// `runtime` and `input` must outlive the bot.
  Autoplay(engine::Runtime& runtime, engine::input::Input& input, std::optional<int> levels);

  /// Also writes every input the bot gives to `recorder` (a window session's recording), so that the
  /// session replays as a script. Null stops it.
  void RecordTo(engine::automation::ScriptRecorder* recorder) { recorder_ = recorder; }

  /// Looks at the game and sets this frame's inputs.
  AutoplayState BeforeFrame();
  AutoplayState State() const { return state_; }
  int LevelsWon() const { return won_; }

 private:
  enum class Phase { Menu, Brief, Fight, Outro };

  /// Plays from level `levelID` (a position in the catalogue) on.
  void ChooseLevel(int levelID);
  void Menu();
  void Brief();
  void Fight();
  void Outro();
  /// Steers the character toward world direction `direction` (x, z; zero stops), relative to the
  /// camera's heading as the stick is read.
  void Steer(float x, float z);
  void ReleaseControls();
  /// Clicks the first active object named `name`; false (and nothing clicked) when it is not shown.
  bool Click(const std::string& name);
  /// Holds or lets go of the on-screen button `button` (named `name`; null: nothing to press).
  void Press(engine::input::OnScreenButton* button, const char* name, bool down);
  void Finish(AutoplayState result);
  void Info(const std::string& line) const;
  double Now() const;

  engine::Runtime& runtime_;
  engine::input::Input& input_;
  engine::automation::ScriptRecorder* recorder_ = nullptr;
  std::optional<int> levelsAsked_;
  int levelsToWin_ = 0;  // settled when the first level is chosen
  AutoplayState state_ = AutoplayState::Running;
  Phase phase_ = Phase::Menu;
  int won_ = 0;
  int level_ = 0;              // the level being played, as shown (1 for the first)
  double phaseStart_ = -1.0;   // game time the phase began
  double levelStart_ = 0.0;    // game time the mission started
  int menuStep_ = 0;
  bool attackHeld_ = false;
  double retreatUntil_ = -1.0;
  double nextRetreat_ = 0.0;
};

}  // namespace game
