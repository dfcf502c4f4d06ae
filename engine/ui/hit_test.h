#pragma once
// Hit testing: which widget takes a click at a point of the screen. Screen-space canvases are tried
// from the top of the draw order down: by canvas sortingOrder (higher first; equal orders in scene
// order, later first), and inside a canvas by hierarchy order (later siblings, and children, above
// earlier siblings and parents). Hidden objects and disabled components take no part; world-space
// canvases take no clicks.
//
// The hit is the topmost object with a layout rectangle containing the point and one of: an enabled
// Image or Text with raycastTarget, an enabled Button, an enabled PointerClickReceiver. The click goes
// to the first object from the hit up through its parents that has an enabled Button or
// PointerClickReceiver, so a caption passes its click to its button. The hit stops the search even when
// nothing handles the click, so a non-interactable button or a plain picture blocks what lies beneath.
//
// A caller may pass over more objects than the hidden ones (`skip`): the window's on-screen controls,
// say, while the player plays with the keyboard. A skipped object and what it holds take no click, as
// if hidden, and what lies beneath them is hit instead.

#include <functional>
#include <glm/glm.hpp>

namespace engine {
class Runtime;
class SceneObject;
}  // namespace engine

namespace engine::ui {

struct ClickTarget {
  engine::SceneObject* hit = nullptr;      ///< the topmost raycast target under the point, or nullptr
  engine::SceneObject* handler = nullptr;  ///< the object that takes the click, or nullptr
};

/// Objects the hit test treats as hidden, with everything under them; empty: none.
using HitSkip = std::function<bool(const engine::SceneObject&)>;

/// Searches the loaded and persistent scenes. `screenPixels`: a point on the screen in pixels, origin
/// at its lower-left corner, y up (Runtime::SetScreenSize's pixels); each canvas maps it to its own units
/// through its scale factor. With no screen size set, pixels and canvas units coincide.
ClickTarget FindClickTarget(const engine::Runtime& runtime, glm::vec2 screenPixels, const HitSkip& skip = {});

/// Finds the target and clicks every enabled Button and PointerClickReceiver of its handler, in
/// component order. Returns whether any of them took the click (a non-interactable button does not).
bool ClickAt(engine::Runtime& runtime, glm::vec2 screenPixels, const HitSkip& skip = {});

}  // namespace engine::ui
