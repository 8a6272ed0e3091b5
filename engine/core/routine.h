#pragma once
// Timed routines as C++20 coroutines. A routine is a member function returning
// Routine that co_awaits WaitSeconds (scaled game time), WaitRealSeconds or
// NextFrame between its steps. Start it with Component::startRoutine; it runs
// up to its first wait at once and then resumes in the frame's routine phase.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace nn {

using RoutineId = std::uint64_t;

/// Resume after `seconds` of scaled game time (stops while the time scale is 0).
struct WaitSeconds {
  float seconds;
};
/// Resume after `seconds` of real time.
struct WaitRealSeconds {
  float seconds;
};
/// Resume in the next frame.
struct NextFrame {};

class Routine {
 public:
  enum class Wait { None, Frame, Scaled, Real };
  struct promise_type {
    Wait wait = Wait::None;
    double duration = 0;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
    std::suspend_always await_transform(WaitSeconds w) { return set(Wait::Scaled, w.seconds); }
    std::suspend_always await_transform(WaitRealSeconds w) { return set(Wait::Real, w.seconds); }
    std::suspend_always await_transform(NextFrame) { return set(Wait::Frame, 0); }

   private:
    std::suspend_always set(Wait kind, double d) {
      wait = kind;
      duration = d;
      return {};
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() { reset(); }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;

  explicit operator bool() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  /// Runs to the next wait. Rethrows what the routine threw.
  void resume() {
    handle_.promise().wait = Wait::None;
    handle_.resume();
    if (auto e = std::exchange(handle_.promise().error, nullptr)) std::rethrow_exception(e);
  }
  const promise_type& promise() const { return handle_.promise(); }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

}  // namespace nn
