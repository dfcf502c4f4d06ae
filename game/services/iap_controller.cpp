#include "game/services/iap_controller.h"

namespace game {

engine::Ref<IAP_Controller> IAP_Controller::instance_;

}  // namespace game
