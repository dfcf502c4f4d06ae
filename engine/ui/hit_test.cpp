/*
 * Turns a screen point into a click in two stages. FindClickTarget walks the canvases from last
 * drawn to first, descending each tree through TopmostIn until an object is hit, then climbs its
 * parents to a handler. ClickAt runs that search itself and clicks the handler's components, so it
 * needs no earlier call.
 */
#include "engine/ui/hit_test.h"

#include <algorithm>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_order.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_click_receiver.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine::ui {
namespace {

template <class T>
bool HasEnabled(const SceneObject& object) {
  for (T* component : object.GetComponents<T>())
    if (component->Enabled()) return true;
  return false;
}

bool HandlesClicks(const SceneObject& object) {
  return HasEnabled<Button>(object) || HasEnabled<PointerClickReceiver>(object);
}

bool TakesRaycasts(const SceneObject& object) {
  for (Image* image : object.GetComponents<Image>())
    if (image->Enabled() && image->raycastTarget) return true;
  for (Text* text : object.GetComponents<Text>())
    if (text->Enabled() && text->raycastTarget) return true;
  return HandlesClicks(object);
}

/// The topmost target under `screenPixels` in `object`'s subtree: the reverse of drawing order, so
/// children (later ones first) before their parent.
SceneObject* TopmostIn(SceneObject& object, glm::vec2 screenPixels, glm::vec2 canvasPoint, const HitSkip& skip) {
  if (!object.ActiveSelf() || (skip && skip(object))) return nullptr;
  // A canvas inside another lays out in its own units.
  if (const Canvas* canvas = object.GetComponent<Canvas>()) {
    if (!canvas->Enabled()) return nullptr;
    // Worked out from the raw pixels, not from the outer canvas's point: at a scale factor of 2,
    // pixel 100 becomes 50 for this object and its descendants.
    canvasPoint = canvas->ScreenToCanvas(screenPixels);
  }
  const std::vector<SceneObject*>& children = object.Children();
  for (auto child = children.rbegin(); child != children.rend(); ++child)
    if (SceneObject* hit = TopmostIn(**child, screenPixels, canvasPoint, skip)) return hit;
  // Reached only when no child was hit. Children are tried without regard to this rectangle, so
  // one sticking out of its parent can still be hit.
  if (const RectTransform* rect = object.GetComponent<RectTransform>())
    if (TakesRaycasts(object) && rect->GetRect().Contains(canvasPoint)) return &object;
  return nullptr;
}

}  // namespace

ClickTarget FindClickTarget(const engine::Runtime& runtime, glm::vec2 screenPixels, const HitSkip& skip) {
  // Clicks try the last drawn canvas first.
  const std::vector<Canvas*> canvases = CanvasesInDrawOrder(runtime, CanvasKinds::ScreenSpaceOnly);

  ClickTarget target;
  for (auto canvas = canvases.rbegin(); canvas != canvases.rend() && !target.hit; ++canvas)
    target.hit = TopmostIn((*canvas)->Object(), screenPixels, (*canvas)->ScreenToCanvas(screenPixels), skip);
  // The climb starts at the hit itself and tests only for handlers, so an ancestor can take the
  // click even where its own rectangle misses the point.
  for (SceneObject* at = target.hit; at && !target.handler; at = at->Parent())
    if (HandlesClicks(*at)) target.handler = at;
  return target;
}

bool ClickAt(engine::Runtime& runtime, glm::vec2 screenPixels, const HitSkip& skip) {
  SceneObject* handler = FindClickTarget(runtime, screenPixels, skip).handler;
  if (!handler) return false;
  // Collected first: a click may add or remove components on the handler.
  std::vector<Ref<Component>> receivers;
  for (const auto& component : handler->Components())
    if (dynamic_cast<Button*>(component.get()) || dynamic_cast<PointerClickReceiver*>(component.get()))
      receivers.emplace_back(component.get());
  bool taken = false;
  for (const Ref<Component>& receiver : receivers) {
    // A null from Get fails both casts, so that receiver is skipped. Click stands to the left of
    // the "or", so it runs even when an earlier receiver has taken the click.
    if (auto* button = dynamic_cast<Button*>(receiver.Get()))
      taken = button->Click() || taken;
    else if (auto* pointer = dynamic_cast<PointerClickReceiver*>(receiver.Get()))
      taken = pointer->Click() || taken;
  }
  return taken;
}

}  // namespace engine::ui
