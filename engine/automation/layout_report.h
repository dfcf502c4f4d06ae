#pragma once
// The `layout-check` script command's lines: engine/ui's layout check over the widgets on screen, with
// the on-screen controls (stick, touchpad, buttons) as touch targets too, one "[layout] ..." line per
// problem.

#include <string>
#include <vector>

namespace engine {
class Runtime;
}

namespace engine::automation {

/// "[layout] <problem>" per problem of ui::CheckLayout, in its order; none for a clean screen.
std::vector<std::string> LayoutReport(const Runtime& runtime);

}  // namespace engine::automation
