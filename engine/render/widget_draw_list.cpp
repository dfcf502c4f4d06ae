/*
 * Flattens the widget trees into one list of quads and text lines in screen pixels. Each canvas
 * gets a Builder, which chooses a Placement, descends the object tree and converts every rectangle
 * through Placement::ToScreen. All builders append to the same vector, so the order of the calls
 * is the painting order: canvases as sorted, an object's own widgets before its children.
 */
#include "engine/render/widget_draw_list.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/input/on_screen_control.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_order.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace engine::render {
namespace {

/// Maps canvas units of one canvas to screen pixels (y down).
struct Placement {
  bool world = false;
  float scale = 1.0f;            // screen-space: pixels per canvas unit
  glm::vec2 screen{0.0f};        // screen size, pixels
  glm::mat4 canvasToClip{1.0f};  // world-space: canvas units to clip space

  /// The screen pixel of a canvas point, or nothing when it lies behind the camera.
  std::optional<glm::vec2> ToScreen(glm::vec2 canvasPoint) const {
    // Canvas y runs up and screen y down, hence the subtraction: at scale 2 on a 1080-pixel-high
    // screen, (100, 50) becomes (200, 980).
    if (!world) return glm::vec2(canvasPoint.x * scale, screen.y - canvasPoint.y * scale);
    const glm::vec4 clip = canvasToClip * glm::vec4(canvasPoint, 0.0f, 1.0f);
    // At or behind the camera plane the division below would blow up or mirror the point.
    if (clip.w <= 1e-4f) return std::nullopt;
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // Maps -1..1 to pixels with y flipped: (0.5, 0.5) on 1920 x 1080 becomes (1440, 270).
    return glm::vec2((ndc.x * 0.5f + 0.5f) * screen.x, (0.5f - ndc.y * 0.5f) * screen.y);
  }
};

class Builder {
 public:
  // The view and the output list are held by reference, so both must outlive the builder.
  Builder(const WidgetView& view, const input::Input* input, std::vector<WidgetDraw>& out)
      : view_(view), input_(input), out_(out) {}

  void Canvas(const ui::Canvas& canvas) {
    Placement placement;
    placement.screen = view_.screenPixels;
    if (canvas.renderMode == ui::RenderMode::WorldSpace) {
      if (!view_.viewProjection) return;
      placement.world = true;
      // The canvas's rectangle is centred on its object, in the object's local units.
      const glm::vec2 half = canvas.CanvasSize() * 0.5f;
      // Canvas points count from the lower-left corner. For a 400 x 200 canvas this shift moves
      // (0, 0) to (-200, -100) and puts (200, 100) on the object's origin.
      const glm::mat4 centre = glm::translate(glm::mat4(1.0f), glm::vec3(-half, 0.0f));
      placement.canvasToClip = *view_.viewProjection * canvas.Object().LocalToWorld() * centre;
    } else {
      placement.scale = canvas.ScaleFactor();
    }
    // Must be set before the descent: Object compares against it to tell this canvas from one
    // nested inside it, whose placement it would otherwise adjust.
    root_ = &canvas.Object();
    Object(canvas.Object(), placement);
  }

 private:
  void Object(const SceneObject& object, const Placement& outer) {
    // Testing the object's own flag is enough for parents inside the canvas, because returning
    // here skips the whole subtree.
    if (!object.ActiveSelf()) return;
    // On-screen controls the player does not use just now (the keyboard is in play, say).
    if (input_ && input_->HidesFromScreen(object)) return;
    Placement placement = outer;
    // A canvas inside another lays out in its own units.
    if (const ui::Canvas* nested = object.GetComponent<ui::Canvas>(); nested && &object != root_) {
      // A disabled nested canvas hides everything below it, not just its own widgets.
      if (!nested->Enabled()) return;
      // In world space a nested canvas keeps the outer matrix; only screen-space placements take a
      // new scale.
      if (!placement.world) placement.scale = nested->ScaleFactor();
    }
    if (const ui::RectTransform* rect = object.GetComponent<ui::RectTransform>())
      Widgets(object, rect->GetRect(), placement);
    for (const SceneObject* child : object.Children()) Object(*child, placement);
  }

  // Appends one object's widgets from back to front: images, stick knob, slider fills, then texts.
  // The button tint reaches all of them except the texts, which keep their own colour.
  void Widgets(const SceneObject& object, const ui::Rect& rect, const Placement& placement) {
    const ui::Button* button = object.GetComponent<ui::Button>();
    glm::vec4 tint(1.0f);
    if (button && button->Enabled()) {
      // Disabled is tested first, so a button that is not interactable never shows the pressed
      // look.
      if (!button->interactable) {
        tint = kDisabledTint;
      } else if (view_.pressed == &object) {
        tint = kPressedTint;
      }
    }
    for (const ui::Image* image : object.GetComponents<ui::Image>())
      if (image->Enabled()) Quad(object, rect, image->color * tint, image->sprite, placement);
    // A stick shows its knob where the finger holds it: its own picture, smaller and more opaque.
    if (const auto* stick = object.GetComponent<input::OnScreenStick>(); stick && stick->Enabled()) {
      const ui::Image* image = object.GetComponent<ui::Image>();
      // Based on the smaller side so the knob stays square: a 200 x 160 stick gets 0.45 * 160 = 72
      // units.
      const float side = kStickKnob * std::min(rect.width, rect.height);
      // The stick's value is scaled by its movement range in canvas units, so at rest, with value
      // 0, the knob sits in the middle.
      const glm::vec2 centre = rect.Center() + stick->Value() * stick->movementRange;
      glm::vec4 color = image ? image->color : glm::vec4(1.0f);
      // Lifts the knob above a faint base picture: alpha 0.3 becomes 0.8, and 0.4 or more is
      // capped at 1.
      color.w = std::min(1.0f, color.w * 2.0f + 0.2f);
      Quad(object, {centre.x - side * 0.5f, centre.y - side * 0.5f, side, side}, color * tint,
           image ? image->sprite : "", placement);
    }
    for (const ui::Slider* slider : object.GetComponents<ui::Slider>()) {
      if (!slider->Enabled()) continue;
      ui::Rect fill = rect;
      // Shrinks only the width, so the fill grows from the rectangle's x edge: 200 units at 0.25
      // give 50. At 0 nothing is drawn.
      fill.width *= slider->NormalizedValue();
      if (fill.width > 0.0f) Quad(object, fill, kSliderFill * tint, {}, placement);
    }
    for (const ui::Text* text : object.GetComponents<ui::Text>())
      if (text->Enabled()) Text(object, *text, rect, placement);
  }

  void Quad(const SceneObject& object, const ui::Rect& rect, glm::vec4 color, const std::string& sprite,
            const Placement& placement) {
    if (color.w <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f) return;
    WidgetDraw draw;
    draw.kind = WidgetDraw::Kind::Quad;
    const glm::vec2 corners[4] = {
        rect.Min(), {rect.x + rect.width, rect.y}, rect.Max(), {rect.x, rect.y + rect.height}};
    for (int i = 0; i < 4; ++i) {
      auto at = placement.ToScreen(corners[i]);
      // There is no clipping: one corner behind the camera drops the whole quad.
      if (!at) return;
      draw.corners[static_cast<std::size_t>(i)] = *at;
    }
    draw.color = color;
    draw.sprite = sprite;
    draw.source = &object;
    out_.push_back(std::move(draw));
  }

  void Text(const SceneObject& object, const ui::Text& text, const ui::Rect& rect, const Placement& placement) {
    if (text.color.w <= 0.0f) return;
    const std::vector<ui::TextLine> lines = text.Lines();
    if (lines.empty()) return;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const ui::TextLine& line = lines[i];
      // Blank lines are skipped further down but still count in the index and the total, so the
      // lines after them keep their places.
      const ui::Rect box = text.LineBox(rect, i, lines.size(), line.width);
      auto origin = placement.ToScreen({box.x, box.y + box.height});
      auto below = placement.ToScreen({box.x, box.y});
      if (!origin || !below || line.text.empty()) continue;
      WidgetDraw draw;
      draw.kind = WidgetDraw::Kind::Text;
      draw.text = line.text;
      draw.origin = *origin;
      // The height is measured on screen between the two left corners of the line box, which
      // covers both canvas scale and perspective: a 24-unit box at scale 2 gives 48 pixels.
      draw.fontPixels = glm::length(*below - *origin);
      draw.color = text.color;
      draw.source = &object;
      out_.push_back(std::move(draw));
    }
  }

  const WidgetView& view_;
  // May be null; then no on-screen control is hidden.
  const input::Input* input_;
  std::vector<WidgetDraw>& out_;
  const SceneObject* root_ = nullptr;
};

}  // namespace

std::vector<WidgetDraw> BuildWidgetDrawList(const Runtime& runtime, const WidgetView& view) {
  std::vector<WidgetDraw> out;
  const input::Input* input = runtime.Module<input::Input>();
  // A fresh builder per canvas starts with no root, while the shared output list carries the order
  // from one canvas to the next.
  for (const ui::Canvas* canvas : ui::CanvasesInDrawOrder(runtime, ui::CanvasKinds::All))
    Builder(view, input, out).Canvas(*canvas);
  return out;
}

}  // namespace engine::render
