/*
 * Adds a script command whose first callback checks the word count, which lets the second read
 * words[0].
 */
#include "app/inspector_commands.h"

#include "engine/automation/inspector.h"

namespace app {

void AddInspectorCommands(engine::automation::ScriptExtensions& extensions, engine::automation::Inspector* inspector) {
  using Words = engine::automation::ScriptExtensions::Words;
  extensions.Add(
      "inspector-select",
      [](const Words& words) -> std::string { return words.size() == 1 ? "" : "usage: inspector-select NAME"; },
      [inspector](const Words& words) -> std::string {
        // A null inspector still registers the command; the complaint comes when it runs.
        if (!inspector) return "this run has no inspector (a window run has, shown with --inspector or F1)";
        return inspector->Select(words[0]);
      });
}

}  // namespace app
