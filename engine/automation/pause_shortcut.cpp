/*
 * Turns a pause press from the input into a click on a scene object, trying the bound target names
 * in order until one click succeeds.
 */
#include "engine/automation/pause_shortcut.h"

#include "engine/automation/click.h"
#include "engine/automation/script_recorder.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"

namespace engine::automation {

PauseShortcut::PauseShortcut(Runtime& runtime, input::Input& input) : runtime_(runtime), input_(input) {
  input_.SetPauseHandler([this](input::PauseSource source) { Press(source); });
}

// The handler captures `this`, so it must not outlive the object.
PauseShortcut::~PauseShortcut() { input_.SetPauseHandler(nullptr); }

void PauseShortcut::Press(input::PauseSource source) {
  // The targets are read at each press, so bindings the input takes later count.
  for (const std::string& name : input_.Bindings().pause.targets) {
    SceneObject* object = runtime_.Find(name);
    // An empty result means the click landed; otherwise the next name gets its turn.
    if (!object || !ClickObject(*object).empty()) continue;
    if (recorder_ && source == input::PauseSource::PadButton) recorder_->Click(name);
    return;
  }
}

}  // namespace engine::automation
