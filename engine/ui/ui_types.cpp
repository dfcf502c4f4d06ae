/*
 * Describes the widget components to the content registry: each gets a name, its bound fields, the
 * methods callable by name where it has them, and a callback that adds computed values to a JSON
 * object. The bound fields are the stored values, while the callbacks derive theirs from the
 * widget's present state through its own const methods. The names are plain strings separate from
 * the C++ members, so renaming a member does not rename its key. The callbacks capture nothing and
 * take their component by const reference, so they hold no state between calls.
 */
#include "engine/ui/ui_types.h"

#include "engine/content/field_writer.h"
#include "engine/content/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_click_receiver.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace engine::ui {
namespace {

// What the game probe shows beside a widget's authored fields: what a player would see now.
nlohmann::json Shown(const Component& c) { return c.Attached() && c.IsActiveAndEnabled(); }

using engine::content::WriteFloat;

// A rectangle becomes an array in the order x, y, width, height, with no keys, so readers depend
// on that order.
nlohmann::json RectJson(const Rect& r) {
  return {WriteFloat(r.x), WriteFloat(r.y), WriteFloat(r.width), WriteFloat(r.height)};
}

}  // namespace

void RegisterUiTypes(engine::content::Registry& registry) {
  registry.AddEnum<RenderMode>("RenderMode",
                               {{"ScreenSpace", RenderMode::ScreenSpace}, {"WorldSpace", RenderMode::WorldSpace}});
  // Names are paired with enumerators explicitly, so the text form does not depend on declaration
  // order. Text::LineBox does: it takes the column as value % 3 and the row as value / 3, so
  // LowerCenter, 7, gives column 1 and row 2.
  registry.AddEnum<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                              {"UpperCenter", TextAnchor::UpperCenter},
                                              {"UpperRight", TextAnchor::UpperRight},
                                              {"MiddleLeft", TextAnchor::MiddleLeft},
                                              {"MiddleCenter", TextAnchor::MiddleCenter},
                                              {"MiddleRight", TextAnchor::MiddleRight},
                                              {"LowerLeft", TextAnchor::LowerLeft},
                                              {"LowerCenter", TextAnchor::LowerCenter},
                                              {"LowerRight", TextAnchor::LowerRight}});
  registry.AddEnum<HorizontalWrapMode>(
      "HorizontalWrapMode", {{"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow}});
  registry.AddEnum<VerticalWrapMode>(
      "VerticalWrapMode", {{"Truncate", VerticalWrapMode::Truncate}, {"Overflow", VerticalWrapMode::Overflow}});

  registry.AddComponent<Canvas>("Canvas")
      .Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("renderMode", &Canvas::renderMode)
      .LiveState([](const Canvas& c, nlohmann::json& out) {
        out["scaleFactor"] = WriteFloat(c.ScaleFactor());
        // This is the size that layout uses for the canvas's own rectangle, so the rect values of
        // the widgets under it are in the same units.
        out["canvasSize"] = {WriteFloat(c.CanvasSize().x), WriteFloat(c.CanvasSize().y)};
      });
  // The five fields are inputs to layout and rect is its outcome. On an object that also holds a
  // Canvas, rect is the canvas's rectangle and these fields have no effect on it.
  registry.AddComponent<RectTransform>("RectTransform")
      .Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta)
      .LiveState([](const RectTransform& r, nlohmann::json& out) { out["rect"] = RectJson(r.GetRect()); });
  registry.AddComponent<Text>("Text")
      .Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("color", &Text::color)
      .Field("alignment", &Text::alignment)
      .Field("wordWrap", &Text::wordWrap)
      .Field("horizontalOverflow", &Text::horizontalOverflow)
      .Field("verticalOverflow", &Text::verticalOverflow)
      .Field("raycastTarget", &Text::raycastTarget)
      .LiveState([](const Text& t, nlohmann::json& out) {
        // Shown tests attachment and the active and enabled state alone, so an empty or fully
        // transparent text still reports true.
        out["shown"] = Shown(t);
        // Width ignores wrapping, so for a wrapped text it can exceed the rectangle's width.
        out["preferredWidth"] = WriteFloat(t.PreferredWidth());
        // Height does follow wrapping, and it counts lines that Truncate would leave undrawn:
        // three lines at font size 32 give 96 even in a rectangle 64 high.
        out["preferredHeight"] = WriteFloat(t.PreferredHeight());
      });
  registry.AddComponent<Image>("Image")
      .Field("sprite", &Image::sprite)
      .Field("color", &Image::color)
      .Field("raycastTarget", &Image::raycastTarget)
      .LiveState([](const Image& i, nlohmann::json& out) { out["shown"] = Shown(i); });
  // The fields bind straight to the members and bypass the clamping setters; SetValue is
  // registered as a method for callers that want the stored value clamped.
  registry.AddComponent<Slider>("Slider")
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("value", &Slider::value)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Method("SetValue", &Slider::SetValue)
      .LiveState([](const Slider& sl, nlohmann::json& out) {
        // A stored 1.4 with bounds 0 and 1 is reported as 1, and the stored field stays as it was.
        out["value"] = WriteFloat(sl.Value());  // in range, as drawn
        out["shown"] = Shown(sl);
      });
  registry.AddComponent<Button>("Button")
      .Field("interactable", &Button::interactable)
      .Field("onClick", &Button::onClick)
      .Method("Click", &Button::Click)
      .LiveState([](const Button& b, nlohmann::json& out) {
        out["shown"] = Shown(b);
        // Kept apart from shown because the button decides for itself whether to refuse a click;
        // true means it gives no reason to.
        out["clickable"] = b.Refusal() == ClickRefusal::None;
      });
  registry.AddComponent<PointerClickReceiver>("PointerClickReceiver")
      .Field("entries", &PointerClickReceiver::entries)
      .Method("Click", &PointerClickReceiver::Click)
      .Method("ClearEntries", &PointerClickReceiver::ClearEntries)
      .LiveState([](const PointerClickReceiver& p, nlohmann::json& out) {
        out["shown"] = Shown(p);
        // Counts entries, not the listeners inside them. At zero a click on an active, enabled
        // receiver still returns true, though nothing runs.
        out["entryCount"] = p.entries.size();
      });
}

}  // namespace engine::ui
