#pragma once
// Overlays: full-screen layers drawn over everything else, the game's widgets included (a shown ad,
// the consent form). A module adds a drawer under a name; each frame the window asks every drawer, in
// the order they were added, to append what it shows (a full-screen panel, texts) to the draw list.
// Drawers run on the main thread after the frame; they read state and change none.
//
// An overlay may also take input: while it is up its handlers see pointer presses and releases and
// key presses before the game does, and what they take (return true for) reaches nothing underneath.
// The window's input router offers them its events (InputRouter::SetOverlays).
//
//   overlays.Add("ads", [&](glm::vec2 screen, std::vector<WidgetDraw>& out) {
//     if (adShown) out.push_back(FullScreenPanel(screen, {0, 0, 0, 1}));
//   });

#include <functional>
#include <string>
#include <vector>

#include "engine/input/key.h"
#include "engine/render/widget_draw_list.h"

namespace engine::render {

using OverlayDrawer = std::function<void(glm::vec2 screenPixels, std::vector<WidgetDraw>& out)>;

/// What an overlay does with input; either handler may be empty. Both return whether they took it.
struct OverlayInput {
  /// A press (`down`) or release at `at`, in pixels with the origin at the upper-left corner, y down
  /// (the drawers' coordinates), on a screen of `screenPixels`.
  std::function<bool(glm::vec2 screenPixels, glm::vec2 at, bool down)> pointer;
  /// A key pressed.
  std::function<bool(input::Key key)> key;
};

class Overlays {
 public:
  /// Adds or replaces the overlay named `name`: its drawer and, optionally, its input handlers.
  void Add(std::string name, OverlayDrawer drawer, OverlayInput input = {});
  void Remove(std::string_view name);
  /// Appends every drawer's items, in the order the drawers were added.
  void Draw(glm::vec2 screenPixels, std::vector<WidgetDraw>& out) const;
  /// Offers a pointer press or release to the overlays, the one drawn on top first, until one takes
  /// it. `at` is in the drawers' coordinates (upper-left origin, y down). True when one took it.
  bool Pointer(glm::vec2 screenPixels, glm::vec2 at, bool down) const;
  /// Offers a key press the same way; true when an overlay took it.
  bool Key(input::Key key) const;

 private:
  struct Entry {
    std::string name;
    OverlayDrawer drawer;
    OverlayInput input;
  };
  std::vector<Entry> entries_;
};

/// A panel over the whole screen, of one colour.
WidgetDraw FullScreenPanel(glm::vec2 screenPixels, glm::vec4 color);
/// One line of text with its upper-left corner at `origin` (pixels, y down).
WidgetDraw TextLine(std::string text, glm::vec2 origin, float fontPixels, glm::vec4 color);

}  // namespace engine::render
