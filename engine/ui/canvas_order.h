#pragma once
// The order canvases are drawn in, shared by the draw list, the hit test and the layout check.

#include <vector>

namespace engine {
class Runtime;
}

namespace engine::ui {

class Canvas;

enum class CanvasKinds { All, ScreenSpaceOnly };

/// The root canvases shown now (enabled, on an active object, not inside another canvas) of the loaded
/// and then the persistent scene, in drawing order: world-space canvases first (they sit in the scene,
/// under every screen overlay), then by ascending sortingOrder, equal orders in scene order. Clicks
/// try them in the reverse order. Allocates the returned list.
std::vector<Canvas*> CanvasesInDrawOrder(const Runtime& runtime, CanvasKinds kinds);

}  // namespace engine::ui
