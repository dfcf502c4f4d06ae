#include "engine/ui/layout_check.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <utility>

#include "engine/core/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_order.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine::ui {
namespace {

// Rectangles that share less than this many pixels each way only touch.
constexpr float kOverlapPixels = 0.5f;
// How far a target may stick out of the screen before it counts as off it, pixels.
constexpr float kOffScreenPixels = 0.5f;
// Rounding allowed when lines are compared with their box, canvas units.
constexpr float kFitUnits = 0.01f;

/// A rectangle in screen pixels, origin lower left, y up.
struct PixelRect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
};

PixelRect ToPixels(const Rect& rect, float scale) { return {rect.Min() * scale, rect.Max() * scale}; }

bool Overlap(const PixelRect& a, const PixelRect& b) {
  const glm::vec2 shared = glm::min(a.max, b.max) - glm::max(a.min, b.min);
  return shared.x > kOverlapPixels && shared.y > kOverlapPixels;
}

/// The lines Text draws in `rect` with their boxes, placed as the draw list places them (canvas units):
/// each as wide as its line and one font size high. Lines without width draw nothing.
std::vector<PlacedLine> DrawnLines(const Text& text, const Rect& rect) {
  std::vector<TextLine> lines = text.Lines();
  std::vector<PlacedLine> drawn;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].width > 0.0f) {
      const Rect box = text.LineBox(rect, i, lines.size(), lines[i].width);
      drawn.push_back({std::move(lines[i]), box});
    }
  return drawn;
}

/// Whether `text`'s lines, laid out as Text lays them out, fit `rect`.
bool Fits(const Text& text, const Rect& rect) {
  const Font& font = Font::Default();
  const bool wraps = text.Wraps();
  const std::vector<TextLine> lines = font.Layout(text.text, text.fontSize, wraps ? rect.width : Font::kNoWrap);
  if (static_cast<float>(lines.size()) * text.fontSize > rect.height + kFitUnits) return false;
  for (const TextLine& line : lines)
    if (line.width > rect.width + kFitUnits) return false;
  if (wraps) {
    // Wrapping breaks a word that is wider than a line between its characters: the lines fit, the word
    // does not.
    std::size_t start = 0;
    while (start <= text.text.size()) {
      std::size_t end = text.text.find_first_of(" \n", start);
      if (end == std::string::npos) end = text.text.size();
      if (font.Measure(std::string_view(text.text).substr(start, end - start), text.fontSize) > rect.width + kFitUnits)
        return false;
      start = end + 1;
    }
  }
  return true;
}

LayoutProblem Problem(LayoutProblem::Kind kind, std::string what, std::string name) {
  LayoutProblem problem;
  problem.kind = kind;
  problem.what = std::move(what);
  problem.name = std::move(name);
  return problem;
}

/// A text already checked: what drew it (texts of one owner are not compared), what to call it, and
/// the boxes of its lines.
struct ShownText {
  const void* owner;
  std::string what;
  std::string name;
  std::vector<PixelRect> lines;
};

/// A detached Text with `screen`'s string, size and alignment: laid out without a rectangle to wrap in,
/// so every explicit line stays whole.
Text AsText(const ScreenText& screen) {
  Text text;
  text.text = screen.text;
  text.fontSize = screen.fontSize;
  text.alignment = screen.alignment;
  text.wordWrap = false;
  return text;
}

bool Overlap(const std::vector<PixelRect>& a, const std::vector<PixelRect>& b) {
  for (const PixelRect& one : a)
    for (const PixelRect& other : b)
      if (Overlap(one, other)) return true;
  return false;
}

class Checker {
 public:
  Checker(std::span<const TouchTarget> controls, std::vector<LayoutProblem>& out) : controls_(controls), out_(out) {}

  void Overlay(const OverlayScreen& overlay) {
    Screen(overlay.screenPixels);
    for (const ScreenText& screenText : overlay.texts) {
      const Text text = AsText(screenText);
      if (!text.text.empty() && text.fontSize > 0.0f)
        Check(&screenText, screenText.what, screenText.name, text, screenText.box, 1.0f);
    }
    for (const ScreenTarget& target : overlay.targets) Check(target.what, target.name, ToPixels(target.box, 1.0f));
  }

  void Canvas(const ui::Canvas& canvas) {
    Screen(canvas.ScreenSize());
    root_ = &canvas.Object();
    Object(canvas.Object(), canvas.ScaleFactor());
  }

 private:
  void Object(const SceneObject& object, float scale) {
    if (!object.ActiveSelf()) return;
    // A canvas inside another lays out in its own units.
    if (const ui::Canvas* nested = object.GetComponent<ui::Canvas>(); nested && &object != root_) {
      if (!nested->Enabled() || nested->renderMode != RenderMode::ScreenSpace) return;
      scale = nested->ScaleFactor();
    }
    if (const RectTransform* layout = object.GetComponent<RectTransform>()) {
      const Rect rect = layout->GetRect();
      // A plain opaque picture over the whole screen hides every text drawn before it.
      if (CoversScreen(object, ToPixels(rect, scale))) texts_.clear();
      for (const Text* text : object.GetComponents<Text>())
        if (text->Enabled() && !text->text.empty() && text->color.w > 0.0f && text->fontSize > 0.0f)
          Check(&object, "text", object.name, *text, rect, scale);
      if (const char* kind = TouchKind(object)) Check(kind, object.name, ToPixels(rect, scale));
    }
    for (const SceneObject* child : object.Children()) Object(*child, scale);
  }

  void Screen(glm::vec2 pixels) {
    screen_ = pixels;
    minimum_ = TouchableMinimumPixels(screen_);
  }

  bool CoversScreen(const SceneObject& object, const PixelRect& rect) const {
    if (glm::any(glm::greaterThan(rect.min, glm::vec2(kOffScreenPixels))) ||
        glm::any(glm::lessThan(rect.max, screen_ - kOffScreenPixels)))
      return false;
    // A sprite may leave pixels clear: only a plain colour is known to hide what lies under it.
    for (const Image* image : object.GetComponents<Image>())
      if (image->Enabled() && image->sprite.empty() && image->color.w >= 1.0f) return true;
    return false;
  }

  const char* TouchKind(const SceneObject& object) const {
    for (const Button* button : object.GetComponents<Button>())
      if (button->Enabled() && button->interactable) return "button";
    for (const TouchTarget& control : controls_)
      if (control.object == &object) return control.kind.c_str();
    return nullptr;
  }

  void Check(const void* owner, const std::string& what, const std::string& name, const Text& text, const Rect& rect,
             float scale) {
    if (!Fits(text, rect)) out_.push_back(Problem(LayoutProblem::Kind::Overflow, what, name));
    ShownText shown{owner, what, name, {}};
    for (const PlacedLine& line : DrawnLines(text, rect)) shown.lines.push_back(ToPixels(line.box, scale));
    for (const ShownText& earlier : texts_)
      if (earlier.owner != owner && Overlap(shown.lines, earlier.lines)) {
        LayoutProblem problem = Problem(LayoutProblem::Kind::Overlap, what, name);
        problem.otherWhat = earlier.what;
        problem.otherName = earlier.name;
        out_.push_back(std::move(problem));
      }
    texts_.push_back(std::move(shown));
  }

  void Check(const std::string& kind, const std::string& name, const PixelRect& rect) {
    const PixelRect screen{{0.0f, 0.0f}, screen_};
    if (glm::any(glm::lessThanEqual(rect.max, screen.min)) || glm::any(glm::greaterThanEqual(rect.min, screen.max))) {
      out_.push_back(Problem(LayoutProblem::Kind::OffScreen, kind, name));
      return;
    }
    if (glm::any(glm::lessThan(rect.min, screen.min - kOffScreenPixels)) ||
        glm::any(glm::greaterThan(rect.max, screen.max + kOffScreenPixels)))
      out_.push_back(Problem(LayoutProblem::Kind::PartlyOffScreen, kind, name));
    const glm::vec2 size = rect.max - rect.min;
    const glm::ivec2 pixels(static_cast<int>(std::lround(size.x)), static_cast<int>(std::lround(size.y)));
    if (pixels.x < minimum_ || pixels.y < minimum_) {
      LayoutProblem problem = Problem(LayoutProblem::Kind::TooSmall, kind, name);
      problem.pixels = pixels;
      problem.minimumPixels = minimum_;
      out_.push_back(std::move(problem));
    }
  }

  std::span<const TouchTarget> controls_;
  std::vector<LayoutProblem>& out_;
  // Texts of every canvas checked so far, in drawing order.
  std::vector<ShownText> texts_;
  glm::vec2 screen_{0.0f};
  int minimum_ = 0;
  const SceneObject* root_ = nullptr;
};

}  // namespace

std::string LayoutProblem::Describe() const {
  const std::string subject = fmt::format("{} \"{}\"", what, name);
  switch (kind) {
    case Kind::Overlap: return fmt::format("{} overlaps {} \"{}\"", subject, otherWhat, otherName);
    case Kind::Overflow: return subject + " overflows its box";
    case Kind::PartlyOffScreen: return subject + " is partly off-screen";
    case Kind::OffScreen: return subject + " is off-screen";
    case Kind::TooSmall:
      return fmt::format("{} is {}x{} px, under the touchable {} px", subject, pixels.x, pixels.y, minimumPixels);
  }
  return subject;
}

int TouchableMinimumPixels(glm::vec2 screenPixels) {
  const long shortSide = std::lround(std::max(0.0f, std::min(screenPixels.x, screenPixels.y)));
  return static_cast<int>((shortSide * 9 + 99) / 100);
}

std::vector<PlacedLine> PlaceLines(const ScreenText& text) { return DrawnLines(AsText(text), text.box); }

std::vector<LayoutProblem> CheckLayout(const engine::Runtime& runtime, std::span<const TouchTarget> controls,
                                       const OverlayScreen* overlay) {
  std::vector<LayoutProblem> problems;
  Checker checker(controls, problems);
  // The overlay takes every touch and covers the widgets: the player deals with it alone.
  if (overlay) {
    checker.Overlay(*overlay);
    return problems;
  }
  for (const ui::Canvas* canvas : CanvasesInDrawOrder(runtime, CanvasKinds::ScreenSpaceOnly)) checker.Canvas(*canvas);
  return problems;
}

}  // namespace engine::ui
