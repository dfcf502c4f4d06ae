#pragma once
// FirebaseAnalyticsHandler: the attachment point for analytics events. The service is not
// connected: every operation returns at once and sends nothing. A second handler removes only
// itself, never its object or the object's other components.

#include <string>
#include <vector>

#include "engine/core/component.h"

namespace game {

class FirebaseAnalyticsHandler : public engine::Component {
 public:
  /// The registered handler; set when the first one is created.
  static thread_local engine::Ref<FirebaseAnalyticsHandler> Instance;

  bool isInitialized = false;  ///< authored; nothing sets or reads it

  void InitializeFirebase_Analytics();
  void LogFirebaseEvent(const std::string& eventName);
  void LogFirebaseEvent(const std::string& eventName, const std::string& parameterName,
                        const std::string& parameterValue);
  /// `parameterName` and `parameterValue` pair up; `totalParameters` is how many pairs there are.
  void LogFirebaseEvent_Group(const std::string& eventName, int totalParameters,
                              const std::vector<std::string>& parameterName,
                              const std::vector<std::string>& parameterValue);

  /// Writes `_string` as an ordinary log line while status lines are on (game/services/status_lines.h);
  /// `errorLog` does not change the output.
  void PrintStatus(const std::string& _string, bool errorLog);

 protected:
  void OnCreated() override;
};

}  // namespace game
