/*
 * Turns widgets into text runs and quads on a Dear ImGui background draw list, then passes the
 * finished frame to ImGuiGlPass. Init has to succeed before Paint, which relies on the context,
 * font and atlas texture set up there. Paint selects its own context first, because ImGui's
 * current context is global and another user may have changed it. Items are added in list order,
 * so later ones cover earlier ones.
 */
#include "engine/render/window/widget_painter.h"

#include <imgui.h>

#include <cstdint>

#include "engine/render/window/texture_cache.h"

namespace engine::render {
namespace {

// Glyphs are rasterised once this high and scaled for every text size; big enough that large titles
// stay sharp.
constexpr float kBakedPixels = 64.0f;

ImU32 Color(glm::vec4 c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.x, c.y, c.z, c.w)); }

ImVec2 Point(glm::vec2 p) { return ImVec2(p.x, p.y); }

ImTextureID TextureId(unsigned texture) { return reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture)); }

}  // namespace

WidgetPainter::~WidgetPainter() {
  if (context_) ImGui::DestroyContext(static_cast<ImGuiContext*>(context_));
}

std::string WidgetPainter::Init(const std::filesystem::path& fontFile) {
  IMGUI_CHECKVERSION();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(static_cast<ImGuiContext*>(context_));
  ImGuiIO& io = ImGui::GetIO();
  // Null file names keep ImGui from writing its settings and log files to the working directory.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  ImFontConfig config;
  // Advances are kept exact, as the headless layout measures them (no pixel snapping).
  config.PixelSnapH = false;
  // Pairs of first and last code point, ended by a zero. The array is static because ImGui keeps
  // the pointer until the atlas is built.
  static const ImWchar kRanges[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0xFFFD, 0xFFFD, 0};
  ImFont* font = io.Fonts->AddFontFromFileTTF(fontFile.c_str(), kBakedPixels, &config, kRanges);
  if (!font) return "cannot load the font " + fontFile.string();
  font_ = font;
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  // This call builds the atlas. The pixels stay ImGui's, so nothing is freed here.
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  if (std::string error = pass_.Init(); !error.empty()) return error;
  io.Fonts->SetTexID(TextureId(pass_.UploadFontAtlas(pixels, width, height)));
  return {};
}

void WidgetPainter::Paint(const std::vector<WidgetDraw>& items, TextureCache& textures, glm::ivec2 screen,
                          float seconds) {
  ImGui::SetCurrentContext(static_cast<ImGuiContext*>(context_));
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(screen.x), static_cast<float>(screen.y));
  // ImGui asserts that time advances between frames, so a zero or negative duration becomes a
  // sixtieth of a second.
  io.DeltaTime = seconds > 0.0f ? seconds : 1.0f / 60.0f;
  ImGui::NewFrame();
  ImDrawList* list = ImGui::GetBackgroundDrawList();
  auto* font = static_cast<ImFont*>(font_);
  for (const WidgetDraw& item : items) {
    if (item.kind == WidgetDraw::Kind::Text) {
      list->AddText(font, item.fontPixels, Point(item.origin), Color(item.color), item.text.c_str(),
                    item.text.c_str() + item.text.size());
      continue;
    }
    const auto& c = item.corners;
    // Corners run from the picture's lower left to lower right, upper right and upper left. The
    // item's colour tints the picture, or fills the quad when Get returns 0.
    if (const unsigned texture = textures.Get(item.sprite)) {
      // Pictures are stored top row first: v = 0 is the upper edge.
      list->AddImageQuad(TextureId(texture), Point(c[0]), Point(c[1]), Point(c[2]), Point(c[3]), ImVec2(0, 1),
                         ImVec2(1, 1), ImVec2(1, 0), ImVec2(0, 0), Color(item.color));
    } else {
      list->AddQuadFilled(Point(c[0]), Point(c[1]), Point(c[2]), Point(c[3]), Color(item.color));
    }
  }
  ImGui::Render();
  pass_.Draw(ImGui::GetDrawData(), screen);
}

}  // namespace engine::render
