#include "engine/ui/text.h"

#include <algorithm>
#include <atomic>

#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {
namespace {

/// Without the font file, layout is only an estimate: say so once per run.
void NoteMissingFont(const Text& text) {
  static std::atomic<bool> noted{false};
  if (Font::Default().Loaded() || !text.Attached() || noted.exchange(true)) return;
  text.GetLog().Warning(
      "UI text is measured with an estimated glyph width: no font was loaded (Font::LoadDefault with "
      "<content>/fonts/DejaVuSans.ttf)");
}

}  // namespace

bool Text::Wraps() const {
  return wordWrap && horizontalOverflow == HorizontalWrapMode::Wrap && Attached() &&
         GetComponent<RectTransform>() != nullptr;
}

std::vector<TextLine> Text::AllLines() const {
  NoteMissingFont(*this);
  const float maxWidth = Wraps() ? GetComponent<RectTransform>()->GetRect().width : Font::kNoWrap;
  return Font::Default().Layout(text, fontSize, maxWidth);
}

float Text::PreferredWidth() const {
  NoteMissingFont(*this);
  float widest = 0.0f;
  for (const TextLine& line : Font::Default().Layout(text, fontSize)) widest = std::max(widest, line.width);
  return widest;
}

float Text::PreferredHeight() const { return static_cast<float>(AllLines().size()) * fontSize; }

Rect Text::LineBox(const Rect& rect, std::size_t index, std::size_t count, float width) const {
  const float block = static_cast<float>(count) * fontSize;
  const int anchor = static_cast<int>(alignment);
  const int column = anchor % 3;  // left, centre, right
  const int row = anchor / 3;     // upper, middle, lower
  // Canvas y grows upwards: the block's top edge.
  float top = rect.y + rect.height;
  if (row == 1) top = rect.y + (rect.height + block) * 0.5f;
  if (row == 2) top = rect.y + block;
  float left = rect.x;
  if (column == 1) left = rect.x + (rect.width - width) * 0.5f;
  if (column == 2) left = rect.x + rect.width - width;
  const float lineTop = top - static_cast<float>(index) * fontSize;
  return {left, lineTop - fontSize, width, fontSize};
}

std::vector<TextLine> Text::Lines() const {
  std::vector<TextLine> lines = AllLines();
  if (verticalOverflow == VerticalWrapMode::Truncate && fontSize > 0.0f && Attached()) {
    if (const RectTransform* rect = GetComponent<RectTransform>()) {
      // A line is drawn only when it fits whole; the tolerance absorbs rounding in the rectangle's height.
      const float fit = rect->GetRect().height / fontSize + 1e-4f;
      if (fit < static_cast<float>(lines.size())) lines.resize(static_cast<std::size_t>(std::max(0.0f, fit)));
    }
  }
  return lines;
}

}  // namespace engine::ui
