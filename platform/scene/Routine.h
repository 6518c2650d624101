// Timed routines: C++20 coroutines owned by the behaviour that starts them.
//
//   Routine CountDown() {
//     for (int i = 3; i > 0; --i) { label->text = std::to_string(i); co_await Wait(1.0); }
//   }
//   StartRoutine(CountDown());   // the first step runs at once
//
// A routine waits seconds of game time (Wait), one frame (NextFrame) or until the end of the
// current frame (EndOfFrame). The scene resumes it; it dies with its owner.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

#include "platform/core/GameTime.h"

namespace platform {

class Routine {
 public:
  enum class WaitKind { None, Time, NextFrame, EndOfFrame };

  struct promise_type {
    WaitKind wait = WaitKind::None;
    double wakeTime = 0.0;
    uint64_t suspendedFrame = 0;
    const GameTime* clock = nullptr;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    // A routine must not throw: an escaped exception is a programming error.
    void unhandled_exception() noexcept { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  // Hands the coroutine to its new owner (the scene's scheduler).
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = Routine::WaitKind::Time;
    p.wakeTime = p.clock->time + seconds;
    p.suspendedFrame = p.clock->frameCount;
  }
  void await_resume() const noexcept {}
};

struct WaitFrame {
  Routine::WaitKind kind;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = kind;
    p.suspendedFrame = p.clock->frameCount;
  }
  void await_resume() const noexcept {}
};

// Resumes in the first later frame at which `seconds` of game time have passed.
inline WaitSeconds Wait(double seconds) { return WaitSeconds{seconds}; }
// Resumes in the next frame, after Update.
inline WaitFrame NextFrame() { return WaitFrame{Routine::WaitKind::NextFrame}; }
// Resumes at the end of this frame, after LateUpdate and rendering.
inline WaitFrame EndOfFrame() { return WaitFrame{Routine::WaitKind::EndOfFrame}; }

}  // namespace platform
