#include "game/services/in_app_update.h"

// InAppUpdate has no behaviour of its own: the update check would be started from here once the
// platform's update service is connected.
