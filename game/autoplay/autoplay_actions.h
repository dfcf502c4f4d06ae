#pragma once
// AutoplayActions: the autoplay bot's hands. It applies an AutoplayDecision through the inputs a player
// has: clicks on the screens' objects, the on-screen stick and the keyboard axes, the on-screen
// "Attack" and "Sprint" buttons; and prints the decision's lines. When recording, every input it gives
// also goes to the session recorder, so that the session replays as a script.

#include <glm/glm.hpp>
#include <string>

namespace engine {
class Runtime;
namespace automation {
class ScriptRecorder;
}
namespace input {
class Input;
class OnScreenButton;
}  // namespace input
}  // namespace engine

namespace game {

struct AutoplayDecision;

class AutoplayActions {
 public:
  /// `runtime` and `input` must outlive the actions.
  AutoplayActions(engine::Runtime& runtime, engine::input::Input& input);

  /// Also writes every input given to `recorder`; null stops it.
  void RecordTo(engine::automation::ScriptRecorder* recorder) { recorder_ = recorder; }

  /// Gives this frame's inputs, in the decision's order.
  void Apply(const AutoplayDecision& decision);

 private:
  /// Holds the on-screen stick, and the keyboard axes the keyboard scheme reads instead, at `stick`.
  void Steer(glm::vec2 stick);
  void ReleaseControls();
  void Click(const std::string& name);
  /// Holds or lets go of the on-screen button named `name`, when there is one.
  void Press(const char* name, bool down);

  engine::Runtime& runtime_;
  engine::input::Input& input_;
  engine::automation::ScriptRecorder* recorder_ = nullptr;
};

}  // namespace game
