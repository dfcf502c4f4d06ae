/*
 * Runs the inspector in an ImGui context of its own: events enter through Take, and Draw turns one
 * frame of panel_ into GL calls through pass_. ImGui works on one current context at a time, so
 * methods that call it select theirs first. Init must succeed before Draw is called.
 */
#include "engine/render/window/inspector_overlay.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <cstdint>

namespace engine::render {
namespace {

void Use(void* context) { ImGui::SetCurrentContext(static_cast<ImGuiContext*>(context)); }

}  // namespace

InspectorOverlay::~InspectorOverlay() {
  // The backend is shut down while its context still exists; pass_ frees its GL objects after this
  // body, so the GL context must outlive the overlay.
  if (!context_) return;
  Use(context_);
  if (backend_) ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(static_cast<ImGuiContext*>(context_));
}

std::string InspectorOverlay::Init(Window& window, const std::filesystem::path& fontFile) {
  // CreateContext does not take over from a context that is already current, hence the Use after
  // it.
  context_ = ImGui::CreateContext();
  Use(context_);
  ImGuiIO& io = ImGui::GetIO();
  // Nothing of the inspector is written anywhere: no window layout file, no log.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  if (!io.Fonts->AddFontFromFileTTF(fontFile.c_str(), kFontPoints)) return "cannot load the font " + fontFile.string();
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  if (std::string error = pass_.Init(); !error.empty()) return error;
  io.Fonts->SetTexID(
      reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(pass_.UploadFontAtlas(pixels, width, height))));
  backend_ = ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(window.SdlWindow()), window.GlContext());
  if (!backend_) return "cannot start the inspector's input";
  return {};
}

bool InspectorOverlay::Take(const SDL_Event& event) {
  const bool key = event.type == SDL_KEYDOWN || event.type == SDL_KEYUP;
  if (key && event.key.keysym.scancode == SDL_SCANCODE_F1) {
    // Holding F1 toggles once, as repeats are ignored, yet its repeats and release are still taken
    // from the game.
    if (event.type == SDL_KEYDOWN && !event.key.repeat) shown_ = !shown_;
    return true;
  }
  if (!shown_) return false;
  Use(context_);
  // ImGui hears the event before the answer is given, but the Want flags date from its last
  // NewFrame.
  ImGui_ImplSDL2_ProcessEvent(&event);
  const ImGuiIO& io = ImGui::GetIO();
  switch (event.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEWHEEL: return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_TEXTINPUT: return io.WantCaptureKeyboard;
    default: return false;
  }
}

void InspectorOverlay::Draw(automation::Inspector& inspector, glm::ivec2 drawable) {
  Use(context_);
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  panel_.Draw(inspector);
  ImGui::Render();
  pass_.Draw(ImGui::GetDrawData(), drawable);
}

}  // namespace engine::render
