/*
 * Binds the service classes to the names content uses for them, with the fields content may set
 * and the methods it may call. Nested records and the enum are entered before the component they
 * belong to. The names are separate string literals, so renaming a C++ member does not rename it
 * for content. A component with nothing chained to it can be named in content but exposes no
 * member here.
 */
#include "game/services/services_types.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/content/registry.h"
#include "game/services/att_permission_request.h"
#include "game/services/fire_base_initializer.h"
#include "game/services/firebase_analytics_handler.h"
#include "game/services/firebase_object.h"
#include "game/services/firebase_remote_config_handler.h"
#include "game/services/game_analytics_initializer.h"
#include "game/services/iap_controller.h"
#include "game/services/in_app_review.h"
#include "game/services/in_app_update.h"

namespace game {

void RegisterServicesTypes(engine::content::Registry& registry) {
  registry.AddComponent<FirebaseObject>("FirebaseObject")
      .Method("LevelStarted", &FirebaseObject::LevelStarted)
      .Method("LevelComplete", &FirebaseObject::LevelComplete)
      .Method("GameOver", &FirebaseObject::GameOver);

  using Analytics = FirebaseAnalyticsHandler;
  registry.AddComponent<Analytics>("FirebaseAnalyticsHandler")
      .Field("isInitialized", &Analytics::isInitialized)
      .Method("InitializeFirebase_Analytics", &Analytics::InitializeFirebase_Analytics)
      // The event without parameters; the other overloads take more than one argument.
      .Method("LogFirebaseEvent", static_cast<void (Analytics::*)(const std::string&)>(&Analytics::LogFirebaseEvent));

  registry.AddComponent<FireBaseInitializer>("FireBaseInitializer");

  // The names are paired with the enumerators by hand, so one added to remoteData::Type stays
  // unknown to the registry until it is listed here.
  registry.AddEnum<remoteData::Type>(
      "remoteData.Type",
      {{"String", remoteData::Type::String}, {"Number", remoteData::Type::Number}, {"Bool", remoteData::Type::Bool}});
  registry.AddRecord<remoteData>("remoteData")
      .Field("key", &remoteData::key)
      .Field("value", &remoteData::value)
      .Field("defaultvalue", &remoteData::defaultvalue)
      .Field("valueType", &remoteData::valueType);
  registry.AddComponent<FirebaseRemoteConfigHandler>("FirebaseRemoteConfigHandler")
      .Field("RemoteData", &FirebaseRemoteConfigHandler::RemoteData);

  registry.AddComponent<GameAnalyticsInitializer>("GameAnalyticsInitializer");

  using UI = InAppReview::ReviewDialogUI;
  // `selectedStars_` is private; its address can be taken here because ReviewDialogUI names this
  // function as a friend, so a change of signature must be made in that declaration too. The
  // binding goes to the member itself, not through SetSelectedStars.
  registry.AddRecord<UI>("InAppReview.ReviewDialogUI")
      .Field("reviewDialog", &UI::reviewDialog)
      .Field("submitButton", &UI::submitButton)
      .Field("laterButton", &UI::laterButton)
      .Field("Title", &UI::Title)
      .Field("stars", &UI::stars)
      .Field("SelectedStars", &UI::selectedStars_);
  using Sounds = InAppReview::AudioManager;
  // The registered name carries the outer class, which keeps a general name like AudioManager from
  // clashing with another type's entry.
  registry.AddRecord<Sounds>("InAppReview.AudioManager")
      .Field("audioSource", &Sounds::audioSource)
      .Field("sadClip", &Sounds::sadClip)
      .Field("happyClip", &Sounds::happyClip)
      .Field("clickClip", &Sounds::clickClip)
      .Field("openDialogClip", &Sounds::openDialogClip);
  registry.AddComponent<InAppReview>("InAppReview")
      .Field("ui", &InAppReview::ui)
      .Field("audioManager", &InAppReview::audioManager);

  registry.AddComponent<IAP_Controller>("IAP_Controller");
  registry.AddComponent<InAppUpdate>("InAppUpdate");
  registry.AddComponent<AttPermissionRequest>("AttPermissionRequest");
}

}  // namespace game
