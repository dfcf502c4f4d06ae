#pragma once
// The `arena` command line: the game (in a window, or headless), and the save-file and content tools.
// Exit codes: 0 success, 1 the input (save file, content, data directory) is bad, 2 bad arguments.

namespace app {

int RunCommandLine(int argc, const char* const* argv);

}  // namespace app
