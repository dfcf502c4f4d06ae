#pragma once
// Text: a label drawn inside its object's layout rectangle with Font::Default(). Sizes are in canvas
// units; one line is fontSize high.

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/font.h"
#include "engine/ui/rect.h"

namespace engine::ui {

/// Where the block of lines sits in the rectangle.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
/// Wrap: lines wider than the rectangle wrap (when wordWrap is on). Overflow: they run past its sides.
enum class HorizontalWrapMode { Wrap, Overflow };
/// Truncate: lines below the rectangle are not drawn. Overflow: they run past its bottom.
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Component {
 public:
  std::string text;                               ///< UTF-8; '\n' starts a new line
  float fontSize = 32.0f;                         ///< line height, canvas units
  glm::vec4 color{0.196f, 0.196f, 0.196f, 1.0f};  ///< RGBA, 0..1
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wordWrap = true;  ///< wrap at the rectangle's width (with horizontalOverflow Wrap)
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  bool raycastTarget = true;  ///< takes clicks over its rectangle (passed up to its button)

  /// Whether lines wrap: wordWrap on, horizontalOverflow Wrap and a layout rectangle to wrap in.
  bool Wraps() const;
  /// The width of the widest explicit line, unwrapped, canvas units.
  float PreferredWidth() const;
  /// Lines × fontSize, the lines wrapped at the rectangle's current width when Wraps(); canvas units.
  float PreferredHeight() const;
  /// The lines to draw, top to bottom, wrapped as for PreferredHeight; with verticalOverflow Truncate
  /// only the lines that fit the rectangle's height whole.
  std::vector<TextLine> Lines() const;
  /// Where line `index` of `count` lines, `width` wide, is drawn inside `rect` (canvas units, y up): a
  /// box as wide as the line and one font size high, placed by `alignment`. Allocates nothing.
  Rect LineBox(const Rect& rect, std::size_t index, std::size_t count, float width) const;

 private:
  std::vector<TextLine> AllLines() const;
};

}  // namespace engine::ui
