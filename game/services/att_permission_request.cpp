/*
 * Gives the creation hook an empty body, so attaching the component changes nothing.
 */
#include "game/services/att_permission_request.h"

namespace game {

void AttPermissionRequest::OnCreated() {}

}  // namespace game
