/*
 * Defines the per-thread storage behind Instance(), which starts out empty.
 */
#include "game/services/iap_controller.h"

namespace game {

thread_local engine::Ref<IAP_Controller> IAP_Controller::instance_;

}  // namespace game
