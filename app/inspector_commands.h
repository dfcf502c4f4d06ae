#pragma once
// The script's command for the window's inspector: `inspector-select NAME` selects the object
// `inspect NAME` would read, so a screenshot shows its components and fields.

#include "engine/automation/script_extensions.h"

namespace engine::automation {
class Inspector;
}

namespace app {

/// Adds (or replaces) the command. With no `inspector` (a headless run, say) it logs that the run
/// has none; the window puts its own in when it attaches.
void AddInspectorCommands(engine::automation::ScriptExtensions& extensions, engine::automation::Inspector* inspector);

}  // namespace app
