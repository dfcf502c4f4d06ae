#pragma once
// Timed routines: C++20 coroutines owned by a component and resumed by the runtime between frames.
//
//   engine::Routine LevelManager::LevelCompleteRoutine() {
//     co_await engine::WaitSeconds{2.0f};   // game time: stalls while the time scale is 0
//     ShowScreen();
//   }
//   StartRoutine(LevelCompleteRoutine(), "LevelComplete");

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

/// What a suspended routine waits for.
enum class WaitKind { NextFrame, GameSeconds, RealSeconds };

struct WaitRequest {
  WaitKind kind = WaitKind::NextFrame;
  double seconds = 0.0;
};

/// A routine's coroutine object. Create it by calling a coroutine function; hand it to
/// Component::StartRoutine, which runs it up to its first wait at once.
class Routine {
 public:
  struct promise_type {
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    WaitRequest wait;
    std::exception_ptr error;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  /// Gives up ownership of the coroutine (the runtime's scheduler takes it).
  Handle Release() { return std::exchange(handle_, {}); }
  bool Valid() const { return static_cast<bool>(handle_); }

 private:
  explicit Routine(Handle handle) : handle_(handle) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

namespace detail {
struct WaitAwaiter {
  WaitRequest request;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = request; }
  void await_resume() const noexcept {}
};
}  // namespace detail

/// Waits `seconds` of scaled game time (stalls while the time scale is 0). Resumes on a later frame.
struct WaitSeconds {
  float seconds;
  detail::WaitAwaiter operator co_await() const noexcept { return {{WaitKind::GameSeconds, seconds}}; }
};

/// Waits `seconds` of real time, whatever the time scale. Resumes on a later frame.
struct WaitRealSeconds {
  float seconds;
  detail::WaitAwaiter operator co_await() const noexcept { return {{WaitKind::RealSeconds, seconds}}; }
};

/// Resumes on the next frame.
struct NextFrame {
  detail::WaitAwaiter operator co_await() const noexcept { return {{WaitKind::NextFrame, 0.0}}; }
};

/// Identifies a started routine; stays valid (and harmless) after the routine ended.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

}  // namespace engine
