#pragma once
// FireBaseInitializer: where the Firebase SDK would be started. The first one registers and, when it
// sits at the root, keeps its object alive across scene loads; a later one stays where it is, idle.

#include "engine/core/component.h"

namespace game {

class FireBaseInitializer : public engine::Component {
 public:
  /// The registered initializer; set when the first one is created.
  static thread_local engine::Ref<FireBaseInitializer> Instance;

  bool _firebaseInitialized = false;  ///< set once the SDK would have started; nothing starts it

 protected:
  void OnCreated() override;

 private:
  void InitializeFirebase();
  void OnFireBase();
};

}  // namespace game
