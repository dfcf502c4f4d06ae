#pragma once
// Layout check: what a designer should fix in the widgets on screen now, at the screen size the
// canvases are scaled to. It looks at what the player sees and touches on the screen-space canvases,
// in drawing order (see engine/render/widget_draw_list.h), and skips what is hidden: inactive objects,
// disabled components and canvases, empty texts and texts drawn fully transparent.
//
// Texts:
// - two texts overlap when lines they draw share more than half a pixel each way. A line's box is as
//   wide as the line and one font size high, placed as the text aligns it; a line that runs past the
//   sides of its layout rectangle counts where it is drawn, and empty room in a large rectangle (a
//   corner readout on a full-screen box) counts for nothing. The text drawn later is named first: it
//   is the one drawn over the other. Every two texts are compared, whatever panel lies between them,
//   except that a plain (sprite-less) fully opaque image covering the whole screen hides every text
//   drawn before it: a modal dialog's backdrop, say. Translucent panels and pictures hide nothing.
// - a text overflows its box when its lines, laid out with the game's font as Text lays them out
//   (wrapped at the box's width when it wraps, each explicit line whole when not), are wider or
//   taller than its layout rectangle, or when wrapping had to break a word that is wider than the box.
//   Truncated lines and lines that run past the box both count: either way the text does not fit.
//
// Touch targets: an enabled interactable Button, and the on-screen controls the caller passes in
// (`TouchTarget`: engine/input's stick, touchpad and buttons, which this folder does not see).
// Sliders are not among them: here a slider is a bar that shows a value, and nothing drags it.
// - a target is partly off-screen when its rectangle is not wholly inside the screen (half a pixel is
//   allowed), off-screen when none of it is on the screen;
// - it is too small to touch when either side is under the touchable minimum. The phone platforms ask
//   for touch targets of at least 48 points (dp); a phone held in landscape is about 530 points high,
//   so the minimum is taken as 9 % of the screen's short side, rounded up to whole pixels (98 px at
//   1080 high, 70 px at 768). Sizes are compared rounded to whole pixels.
//
// The screen is the one each canvas is scaled to: Runtime::SetScreenSize's, or, when none was set,
// the canvas's reference resolution.
//
// Screens the caller draws over the widgets (`OverlayScreen`: a full-screen ad, the consent form) are
// not widgets, so the caller describes them: their texts as boxes with a string, a size and an
// alignment, laid out and placed by Text's rules with the same font, and their buttons as rectangles,
// all in screen pixels. While such a screen is up it is what the player sees and touches: it takes
// every touch, and it hides the widgets under it (an ad's opaque backdrop) or leaves them dimmed around
// a card of its own (the consent form), whose texts never lie over theirs. So its texts and targets are
// checked by the rules above, and the widgets and controls under it are not: a fault of theirs is one
// of the screen without the overlay, and is found there.

#include <glm/glm.hpp>
#include <span>
#include <string>
#include <vector>

#include "engine/ui/text.h"

namespace engine {
class Runtime;
class SceneObject;
}  // namespace engine

namespace engine::ui {

/// Something else the player touches: an object with a layout rectangle, and what to call it in a
/// problem ("stick", "touch button").
struct TouchTarget {
  const engine::SceneObject* object = nullptr;
  std::string kind;
};

/// A text drawn by the caller rather than by a widget: laid out and placed in `box` as a Text with the
/// same string, size and alignment, every explicit line whole (no wrapping). Screen pixels, origin lower
/// left, y up; `fontSize` is the line height in pixels.
struct ScreenText {
  std::string what = "text";  ///< what to call it in a problem ("ad text")
  std::string name;           ///< which one ("Interstitial ad")
  std::string text;           ///< UTF-8; '\n' starts a new line
  float fontSize = 0.0f;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  Rect box;
};

/// One line of a ScreenText where it is drawn: its text and width, and its box (pixels, y up).
struct PlacedLine {
  TextLine line;
  Rect box;
};

/// The lines `text` draws, top to bottom, placed as the layout check sees them; a drawer that paints
/// these boxes shows what was checked. Lines without width are left out.
std::vector<PlacedLine> PlaceLines(const ScreenText& text);

/// A rectangle the player touches on a screen the caller draws (an overlay's button), screen pixels,
/// origin lower left, y up.
struct ScreenTarget {
  std::string what;  ///< "ad button"
  std::string name;  ///< its label ("Close")
  Rect box;
};

/// A screen drawn over the widgets that takes every touch while up, as its drawer lays it out on a
/// screen of `screenPixels`: texts in drawing order, then the targets.
struct OverlayScreen {
  glm::vec2 screenPixels{0.0f};
  std::vector<ScreenText> texts;
  std::vector<ScreenTarget> targets;
};

struct LayoutProblem {
  enum class Kind {
    Overlap,          ///< `name` is drawn over `otherName`
    Overflow,         ///< the text's lines do not fit its box
    PartlyOffScreen,  ///< some of the target is off the screen
    OffScreen,        ///< none of the target is on the screen
    TooSmall,         ///< `pixels` is under `minimumPixels` on at least one side
  };
  Kind kind = Kind::Overlap;
  std::string what;  ///< "text", "button", a TouchTarget's kind, or a ScreenText's or ScreenTarget's
  std::string name;  ///< the object's name, or a ScreenText's or ScreenTarget's
  std::string otherWhat;
  std::string otherName;
  glm::ivec2 pixels{0};   ///< TooSmall: the target's size on screen, whole pixels
  int minimumPixels = 0;  ///< TooSmall: the touchable minimum

  /// One line for a designer, e.g. `text "Price" overlaps text "Name"`,
  /// `button "Close" is 40x40 px, under the touchable 98 px`.
  std::string Describe() const;

  friend bool operator==(const LayoutProblem&, const LayoutProblem&) = default;
};

/// The touchable minimum, in whole pixels, on a screen of `screenPixels`.
int TouchableMinimumPixels(glm::vec2 screenPixels);

/// Checks the widgets of `runtime`'s loaded and persistent scenes, with `controls` as further touch
/// targets (hidden ones are skipped as the rest are); or, when `overlay` is given, that screen instead
/// of the widgets it covers. Problems come in drawing order of the objects (or overlay texts, then
/// targets) they name first; per object, overflow, then overlaps (with the texts drawn before, in their
/// order), then off-screen, then size.
std::vector<LayoutProblem> CheckLayout(const engine::Runtime& runtime, std::span<const TouchTarget> controls = {},
                                       const OverlayScreen* overlay = nullptr);

}  // namespace engine::ui
