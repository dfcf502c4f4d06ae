/*
 * Gathers canvases by walking the active scene and then the persistent one, drops those that do
 * not qualify, and sorts the rest.
 */
#include "engine/ui/canvas_order.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/ui/canvas.h"

namespace engine::ui {
namespace {

bool UnderCanvas(const SceneObject& object) {
  // Starts at the parent, so a canvas is not its own ancestor; one above counts even when
  // disabled.
  for (const SceneObject* above = object.Parent(); above; above = above->Parent())
    if (above->GetComponent<Canvas>()) return true;
  return false;
}

}  // namespace

std::vector<Canvas*> CanvasesInDrawOrder(const Runtime& runtime, CanvasKinds kinds) {
  std::vector<Canvas*> canvases;
  for (const Scene* scene : {&runtime.ActiveScene(), &runtime.PersistentScene()})
    for (const auto& object : scene->Objects()) {
      Canvas* canvas = object->GetComponent<Canvas>();
      if (!canvas || !canvas->Enabled() || !object->ActiveInHierarchy() || UnderCanvas(*object)) continue;
      if (kinds == CanvasKinds::ScreenSpaceOnly && canvas->renderMode != RenderMode::ScreenSpace) continue;
      canvases.push_back(canvas);
    }
  // A world-space canvas of order 5 still precedes a screen-space one of order 0; the stable sort
  // keeps ties as gathered.
  std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
    const bool aWorld = a->renderMode == RenderMode::WorldSpace;
    const bool bWorld = b->renderMode == RenderMode::WorldSpace;
    if (aWorld != bWorld) return aWorld;
    return a->sortingOrder < b->sortingOrder;
  });
  return canvases;
}

}  // namespace engine::ui
