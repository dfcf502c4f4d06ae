#include "game/services/firebase_remote_config_handler.h"

#include "engine/core/log.h"
#include "game/services/status_lines.h"

namespace game {

thread_local engine::Ref<FirebaseRemoteConfigHandler> FirebaseRemoteConfigHandler::instance_;
thread_local std::function<void()> FirebaseRemoteConfigHandler::RemoteConfigUpdated;
thread_local std::function<void()> FirebaseRemoteConfigHandler::RemoteConfigureFailed;

// The writer is static, so it has no component of its own to reach the log through, and the
// handler's Instance is never set; the caller hands over the log it writes to.
void FirebaseRemoteConfigHandler::PrintStatus(const std::string& _string, bool errorLog, engine::Log& log) {
  (void)errorLog;  // status lines are ordinary lines either way
  if (StatusLinesEnabled()) log.Info(_string);
}

}  // namespace game
