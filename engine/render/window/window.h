#pragma once
// Window: the SDL2 window with its OpenGL 3.3 core context (through epoxy). Resizable and high-DPI
// aware (sizes below are drawable pixels); F11 or Alt+Enter toggles full screen. Poll feeds keys,
// mouse, touches and a game controller to an InputRouter, in drawable pixels with y up, and reports
// focus, minimising and the app going to the background, which stop the game's frames.

#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>

union SDL_Event;

namespace engine::render {

class InputRouter;

/// Hears the window's events before the game does (the inspector): Take returns true for an event
/// the game is not to get. Window events (focus, size, quit) reach the game whatever it returns.
class EventFilter {
 public:
  virtual ~EventFilter() = default;
  virtual bool Take(const SDL_Event& event) = 0;
};

struct WindowSettings {
  std::string title = "Arena";
  glm::ivec2 size{1280, 720};  ///< window size in screen points
  bool fullscreen = false;
  bool vsync = true;
  /// No window on the desktop (screenshots): the window is created hidden.
  bool hidden = false;
};

/// What happened while polling, besides input.
struct WindowEvents {
  bool quit = false;     ///< the window was closed
  bool resized = false;  ///< the drawable size changed
  bool exposed = false;  ///< the window's picture was lost and wants drawing again
  /// Whether the window has the keyboard focus, when that changed (the last change of the poll); the
  /// router heard each change as it came.
  std::optional<bool> focused;
  /// Whether the window is minimised (or the app sent to the background), when that changed.
  std::optional<bool> minimised;
};

class Window {
 public:
  Window();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Opens the window and its context. Returns empty, or why it could not (no display, no OpenGL 3.3).
  std::string Open(const WindowSettings& settings);
  /// Whether a window can be shown here: a desktop session (X11 or Wayland) whose video driver starts,
  /// or the driver SDL_VIDEODRIVER names (offscreen, for screenshots). Opens nothing.
  static bool DisplayAvailable();

  WindowEvents Poll(InputRouter& router);
  /// Waits until an event is there for the next Poll, or `milliseconds` passed.
  void WaitForEvent(int milliseconds);
  void SwapBuffers();
  glm::ivec2 DrawableSize() const;
  /// `filter` (null: none) hears every input event of the following polls first; it must outlive them.
  void SetEventFilter(EventFilter* filter);
  /// The SDL window and its GL context, for the backends of the window's own libraries (ImGui's).
  void* SdlWindow() const;
  void* GlContext() const;
  void ToggleFullscreen();
  bool Fullscreen() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace engine::render
