#pragma once
// FirebaseRemoteConfigHandler: the attachment point for remote configuration. The game declares its
// remote values in `RemoteData`; the service that would fetch them is not connected, so nothing is
// fetched, `dict` stays empty and neither notification is raised.

#include <any>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Log;
namespace content {
class Registry;
}  // namespace content
}  // namespace engine

namespace game {

/// One remote value the game declares.
struct remoteData {
  /// How the value is to be read.
  enum class Type { String = 0, Number = 1, Bool = 2 };

  std::string key;
  std::string value;         ///< the current value
  std::string defaultvalue;  ///< used while nothing was fetched
  Type valueType = Type::String;
};

class FirebaseRemoteConfigHandler : public engine::Component {
 public:
  /// The live handler. Nothing registers one, so it stays empty.
  static const engine::Ref<FirebaseRemoteConfigHandler>& Instance() { return instance_; }

  /// Fetched values by key, of whatever type their `valueType` names.
  std::map<std::string, std::any> dict;
  /// Raised when a fetched configuration is applied, and when fetching fails; nothing raises them.
  static thread_local std::function<void()> RemoteConfigUpdated;
  static thread_local std::function<void()> RemoteConfigureFailed;
  bool initialized = false;  ///< nothing sets or reads it

  /// Writes `_string` to `log` as an ordinary line while status lines are on
  /// (game/services/status_lines.h); `errorLog` does not change the output.
  static void PrintStatus(const std::string& _string, bool errorLog, engine::Log& log);

 private:
  // Content authors RemoteData.
  friend void RegisterServicesTypes(engine::content::Registry& registry);

  static thread_local engine::Ref<FirebaseRemoteConfigHandler> instance_;

  std::vector<remoteData> RemoteData;
};

}  // namespace game
