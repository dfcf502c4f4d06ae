/*
 * Opens an SDL window with an OpenGL context and translates SDL's event queue into router calls
 * and a summary of window changes. Open fills the shared State step by step, and the destructor
 * releases whatever it reached, so a failed Open needs no cleanup of its own. Poll offers input to
 * the optional filter first, then maps keys, pad controls and pointer positions to the engine's
 * own values. The methods that take the SDL window need a successful Open before them.
 */
#include "engine/render/window/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>
#include <optional>

#include "engine/input/key.h"
#include "engine/render/input_router.h"

namespace engine::render {
namespace {

using input::Key;

// Scancodes name physical key positions, so the mapping does not follow the keyboard layout. Keys
// without a counterpart give nullopt, and Poll drops them.
std::optional<Key> KeyFromScancode(SDL_Scancode code) {
  // The offset arithmetic needs Key to list A to Z, and Alpha1 to Alpha9, in SDL's order without
  // gaps: SDL_SCANCODE_C is 2 past A, so it becomes Key::A + 2. SDL puts 0 after 9, which is why
  // it has its own case below.
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
    return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
    return static_cast<Key>(static_cast<int>(Key::Alpha1) + (code - SDL_SCANCODE_1));
  switch (code) {
    case SDL_SCANCODE_0: return Key::Alpha0;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_RETURN: return Key::Return;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftControl;
    case SDL_SCANCODE_RCTRL: return Key::RightControl;
    case SDL_SCANCODE_LALT: return Key::LeftAlt;
    case SDL_SCANCODE_UP: return Key::UpArrow;
    case SDL_SCANCODE_DOWN: return Key::DownArrow;
    case SDL_SCANCODE_LEFT: return Key::LeftArrow;
    case SDL_SCANCODE_RIGHT: return Key::RightArrow;
    default: return std::nullopt;
  }
}

std::optional<PadAxis> PadAxisFrom(Uint8 axis) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: return PadAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY: return PadAxis::LeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX: return PadAxis::RightX;
    case SDL_CONTROLLER_AXIS_RIGHTY: return PadAxis::RightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return PadAxis::LeftTrigger;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return PadAxis::RightTrigger;
    default: return std::nullopt;
  }
}

// Buttons are named by their place on the pad, with SDL's A at the bottom. Those not listed, such
// as the shoulder buttons, give nullopt and are ignored by Poll.
std::optional<PadButton> PadButtonFrom(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::South;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::East;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::West;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::North;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    default: return std::nullopt;
  }
}

// The mouse is one pointer; fingers keep SDL's ids, which are never negative.
constexpr std::int64_t kMousePointer = -1;

}  // namespace

// Keeps the SDL types out of the header. A null handle or false flag marks a step that Open did
// not reach, which the destructor checks.
struct Window::State {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  SDL_GameController* controller = nullptr;
  // Not owned; null means that events go straight to the game.
  EventFilter* filter = nullptr;
  bool sdlStarted = false;

  /// Window points (y down) to drawable pixels with y up.
  glm::vec2 ToPixels(float x, float y) const {
    int w = 1, h = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    // On a high-DPI screen the two sizes differ. With an 800x600 window and a 1600x1200 drawable,
    // the point (100, 50) becomes (200, 1200 - 100) = (200, 1100). The max guards the division
    // against a zero size.
    const float sx = static_cast<float>(dw) / static_cast<float>(std::max(w, 1));
    const float sy = static_cast<float>(dh) / static_cast<float>(std::max(h, 1));
    return {x * sx, static_cast<float>(dh) - y * sy};
  }
  // SDL reports fingers as fractions of the window, not points, so only the drawable size matters:
  // (0.25, 0.25) on 1600x1200 becomes (400, 900).
  glm::vec2 FingerPixels(float x, float y) const {
    int dw = 1, dh = 1;
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    return {x * static_cast<float>(dw), (1.0f - y) * static_cast<float>(dh)};
  }
};

Window::Window() : state_(std::make_unique<State>()) {}

// Releases in reverse order of dependence: the context goes before its window, and the subsystems
// stop last because the other calls need them running.
Window::~Window() {
  if (state_->controller) SDL_GameControllerClose(state_->controller);
  if (state_->context) SDL_GL_DeleteContext(state_->context);
  if (state_->window) SDL_DestroyWindow(state_->window);
  if (state_->sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

bool Window::DisplayAvailable() {
  // SDL falls back on drivers that draw nowhere (offscreen, dummy); those count only when asked for by
  // name, as screenshot runs do. Without a desktop session nothing is tried, which also keeps the
  // display libraries' own complaints off the console.
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  // An empty variable counts as unset.
  const bool named = asked && *asked;
  if (!named && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool nowhere = !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
  // SDL counts subsystem starts, so this undoes only the start above and leaves video running if
  // it was already in use.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return named || !nowhere;
}

std::string Window::Open(const WindowSettings& settings) {
  // A pad's Start must not reach the game twice, and touches reach it as fingers only.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // With both hints off, SDL makes no mouse events from touches and no touches from the mouse, so
  // one press is not routed twice.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0)
    return std::string("cannot start the video system: ") + SDL_GetError();
  // Set as soon as the start succeeds, so that the destructor balances it even if a later step
  // fails.
  state_->sdlStarted = true;
  // SDL reads these attributes when it creates the window and context, so they must be set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  state_->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    settings.size.x, settings.size.y, flags);
  if (!state_->window) return std::string("cannot open a window: ") + SDL_GetError();
  state_->context = SDL_GL_CreateContext(state_->window);
  if (!state_->context) return std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
  SDL_GL_MakeCurrent(state_->window, state_->context);
  // Epoxy gives the version as major times ten plus minor, so 3.3 is 33. It asks the current
  // context, hence the call after SDL_GL_MakeCurrent.
  if (epoxy_gl_version() < 33) return "OpenGL 3.3 is not available";
  // Vsync where the driver offers it; the frame pacing of the loop covers the rest.
  SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
  return {};
}

// Empties the queue and handles events in the order they came. Input goes to the router at once,
// while window changes are gathered into one result; focused and minimised stay empty if nothing
// changed them.
WindowEvents Window::Poll(InputRouter& router) {
  WindowEvents events;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    // A taken event skips everything below, including the full-screen shortcut. Quit and window
    // events bypass the filter, so it cannot block closing or hide a focus change.
    if (state_->filter && event.type != SDL_QUIT && event.type != SDL_WINDOWEVENT && state_->filter->Take(event))
      continue;
    switch (event.type) {
      case SDL_QUIT: events.quit = true; break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) events.resized = true;
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED) events.exposed = true;
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          router.Focus(false);
          events.focused = false;
        }
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          router.Focus(true);
          events.focused = true;
        }
        if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) events.minimised = true;
        if (event.window.event == SDL_WINDOWEVENT_RESTORED || event.window.event == SDL_WINDOWEVENT_MAXIMIZED)
          events.minimised = false;
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) events.quit = true;
        break;
      // A phone's app going to the background and coming back.
      case SDL_APP_DIDENTERBACKGROUND: events.minimised = true; break;
      case SDL_APP_DIDENTERFOREGROUND: events.minimised = false; break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool down = event.type == SDL_KEYDOWN;
        const SDL_Scancode code = event.key.keysym.scancode;
        // The shortcut's key press is kept from the router. Repeats are swallowed without
        // toggling, or holding the key would flip the window back and forth.
        if (down && (code == SDL_SCANCODE_F11 || (code == SDL_SCANCODE_RETURN && (event.key.keysym.mod & KMOD_ALT)))) {
          if (!event.key.repeat) {
            ToggleFullscreen();
            events.resized = true;
          }
          break;
        }
        // The router gets one press for a held key, not the stream of repeats the system sends.
        if (event.key.repeat) break;
        if (auto key = KeyFromScancode(code)) router.Key(*key, down);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (event.button.which == SDL_TOUCH_MOUSEID) break;
        if (event.button.button != SDL_BUTTON_LEFT && event.button.button != SDL_BUTTON_RIGHT) break;
        // Left and right act as separate pointers, -1 and -2, so both can be held at once and
        // released independently.
        const std::int64_t id = event.button.button == SDL_BUTTON_LEFT ? kMousePointer : kMousePointer - 1;
        const glm::vec2 at = state_->ToPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        if (event.type == SDL_MOUSEBUTTONDOWN) {
          router.PointerDown(id, at,
                             event.button.button == SDL_BUTTON_LEFT ? PointerButton::Primary : PointerButton::Secondary,
                             PointerSource::Mouse);
        } else {
          router.PointerUp(id, at);
        }
        break;
      }
      case SDL_MOUSEMOTION: {
        if (event.motion.which == SDL_TOUCH_MOUSEID) break;
        const glm::vec2 at = state_->ToPixels(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        // Both mouse pointers follow the same cursor, so a drag with either button gets its moves.
        router.PointerMove(kMousePointer, at);
        router.PointerMove(kMousePointer - 1, at);
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        const glm::vec2 at = state_->FingerPixels(event.tfinger.x, event.tfinger.y);
        // Clearing the sign bit keeps finger ids at zero or above, apart from the mouse's negative
        // ones.
        const auto id = static_cast<std::int64_t>(event.tfinger.fingerId & 0x7fffffffffffffffLL);
        if (event.type == SDL_FINGERDOWN) router.PointerDown(id, at);
        if (event.type == SDL_FINGERMOTION) router.PointerMove(id, at);
        if (event.type == SDL_FINGERUP) router.PointerUp(id, at);
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        // One pad is used at a time; further ones are ignored while it is open. Here the event's
        // which is a device index, as SDL_GameControllerOpen expects.
        if (!state_->controller) state_->controller = SDL_GameControllerOpen(event.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        // On removal, which is an instance id instead, so it is compared with the open pad's own;
        // unplugging another pad changes nothing.
        if (state_->controller &&
            SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(state_->controller)) == event.cdevice.which) {
          SDL_GameControllerClose(state_->controller);
          state_->controller = nullptr;
          // Lets go of whatever the pad held.
          for (PadAxis axis : {PadAxis::LeftX, PadAxis::LeftY, PadAxis::RightX, PadAxis::RightY, PadAxis::RightTrigger})
            router.PadAxisMoved(axis, 0.0f);
          for (PadButton button : {PadButton::South, PadButton::East, PadButton::West, PadButton::North})
            router.PadButtonChanged(button, false);
        }
        break;
      case SDL_CONTROLLERAXISMOTION:
        // Scales SDL's 16-bit range so that 32767 becomes 1.0; triggers start from 0. Stick Y
        // keeps SDL's sign, positive downwards, unlike the pointer positions.
        if (auto axis = PadAxisFrom(event.caxis.axis))
          router.PadAxisMoved(*axis, static_cast<float>(event.caxis.value) / 32767.0f);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        if (auto button = PadButtonFrom(event.cbutton.button))
          router.PadButtonChanged(*button, event.type == SDL_CONTROLLERBUTTONDOWN);
        break;
      default: break;
    }
  }
  return events;
}

// Passing null leaves the event in the queue, so the next Poll still receives it.
void Window::WaitForEvent(int milliseconds) { SDL_WaitEventTimeout(nullptr, milliseconds); }

void Window::SwapBuffers() { SDL_GL_SwapWindow(state_->window); }

glm::ivec2 Window::DrawableSize() const {
  int w = 1, h = 1;
  SDL_GL_GetDrawableSize(state_->window, &w, &h);
  // At least 1 each way, so callers can divide by either side.
  return {std::max(w, 1), std::max(h, 1)};
}

void Window::SetEventFilter(EventFilter* filter) { state_->filter = filter; }

void* Window::SdlWindow() const { return state_->window; }

void* Window::GlContext() const { return state_->context; }

bool Window::Fullscreen() const { return (SDL_GetWindowFlags(state_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

// Desktop full screen keeps the desktop's resolution rather than switching the display mode; 0
// returns to a window.
void Window::ToggleFullscreen() {
  SDL_SetWindowFullscreen(state_->window, Fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace engine::render
