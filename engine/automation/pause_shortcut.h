#pragma once
// PauseShortcut: pausing a level from the keyboard, a script or a controller, the one way all of them
// pause. Each press of one of the input bindings' pause keys or controller buttons (Escape in the window
// or a script's `key Escape tap`, the controller's Start) clicks the first of the bindings' pause targets
// that is shown and clickable, as a script's `click` does: "Resume Button" while the pause screen is
// up, else "Pause Button", so a second press resumes. The session installs it for either front end.
//
//   engine::automation::PauseShortcut pause(runtime, input);   // for as long as the run lasts

namespace engine {
class Runtime;
}
namespace engine::input {
class Input;
enum class PauseSource;
}  // namespace engine::input

namespace engine::automation {

class ScriptRecorder;

class PauseShortcut {
 public:
  /// Becomes `input`'s pause handler until destroyed; `runtime` and `input` must outlive it.
  PauseShortcut(Runtime& runtime, input::Input& input);
  ~PauseShortcut();
  PauseShortcut(const PauseShortcut&) = delete;
  PauseShortcut& operator=(const PauseShortcut&) = delete;

  /// A controller's press has no script form, so the click it made goes to `recorder` (null: none). A
  /// key's press is recorded as the key, which pauses again as the recording plays.
  void RecordTo(ScriptRecorder* recorder) { recorder_ = recorder; }

 private:
  void Press(input::PauseSource source);

  Runtime& runtime_;
  input::Input& input_;
  ScriptRecorder* recorder_ = nullptr;
};

}  // namespace engine::automation
