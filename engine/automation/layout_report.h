#pragma once
// The `layout-check` script command's lines: engine/ui's layout check over the widgets on screen, with
// the on-screen controls (stick, touchpad, buttons) as touch targets too, one "[layout] ..." line per
// problem. While the host draws a screen over the widgets (an ad, the consent form), that screen is
// checked instead of the widgets it covers (see engine/ui/layout_check.h).

#include <string>
#include <vector>

#include "engine/ui/layout_check.h"

namespace engine {
class Runtime;
}

namespace engine::automation {

/// "[layout] <problem>" per problem of ui::CheckLayout, in its order; none for a clean screen. `overlay`:
/// the screen over the widgets, when one is up.
std::vector<std::string> LayoutReport(const Runtime& runtime, const ui::OverlayScreen* overlay = nullptr);

}  // namespace engine::automation
