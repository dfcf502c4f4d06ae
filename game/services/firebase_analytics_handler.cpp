#include "game/services/firebase_analytics_handler.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "game/services/status_lines.h"

namespace game {

thread_local engine::Ref<FirebaseAnalyticsHandler> FirebaseAnalyticsHandler::Instance;

// Analytics is not connected: the events below go nowhere.

void FirebaseAnalyticsHandler::InitializeFirebase_Analytics() {}

void FirebaseAnalyticsHandler::LogFirebaseEvent(const std::string& eventName) { (void)eventName; }

void FirebaseAnalyticsHandler::LogFirebaseEvent(const std::string& eventName, const std::string& parameterName,
                                                const std::string& parameterValue) {
  (void)eventName;
  (void)parameterName;
  (void)parameterValue;
}

void FirebaseAnalyticsHandler::LogFirebaseEvent_Group(const std::string& eventName, int totalParameters,
                                                      const std::vector<std::string>& parameterName,
                                                      const std::vector<std::string>& parameterValue) {
  (void)eventName;
  (void)totalParameters;
  (void)parameterName;
  (void)parameterValue;
}

void FirebaseAnalyticsHandler::PrintStatus(const std::string& _string, bool errorLog) {
  (void)errorLog;  // status lines are ordinary lines either way
  if (StatusLinesEnabled()) GetLog().Info(_string);
}

void FirebaseAnalyticsHandler::OnCreated() {
  if (!Instance) {
    Instance = this;
  } else {
    // Only the component goes: the object may carry other hooks that are still wanted.
    GetRuntime().Destroy(*this);
  }
}

}  // namespace game
