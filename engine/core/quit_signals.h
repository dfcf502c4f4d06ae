#pragma once
// SIGINT and SIGTERM ask the application to quit the same way the game's own quit does.

namespace engine {

/// Installs handlers for SIGINT and SIGTERM that only set a flag.
void InstallQuitSignalHandlers();
/// Whether one of those signals arrived since start-up.
bool QuitSignalReceived();

}  // namespace engine
