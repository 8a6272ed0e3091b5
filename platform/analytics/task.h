#pragma once
// A result that arrives later, from any thread. A task ends once: completed
// (with its value), faulted (with a reason) or cancelled. Continuations run on
// the thread that ends the task, or on the main thread when handed to the
// engine's main-thread queue; a continuation added to a task that has already
// ended runs at once on the caller's thread. A source dropped before it ended
// its task cancels it, so a continuation always runs exactly once.
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/main_thread_queue.h"

namespace nn {

enum class TaskStatus { pending, completed, faulted, cancelled };

/// "pending", "completed", "faulted" or "cancelled".
inline const char* taskStatusName(TaskStatus status) {
  switch (status) {
    case TaskStatus::pending:
      return "pending";
    case TaskStatus::completed:
      return "completed";
    case TaskStatus::faulted:
      return "faulted";
    case TaskStatus::cancelled:
      return "cancelled";
  }
  return "unknown";
}

template <class T>
class Task;
template <class T>
class TaskSource;

namespace detail {

template <class T>
using TaskValue = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <class T>
struct TaskState {
  std::mutex mutex;
  std::condition_variable ended;
  TaskStatus status = TaskStatus::pending;
  std::optional<TaskValue<T>> value;
  std::string error;
  std::vector<std::function<void(const Task<T>&)>> continuations;
};

}  // namespace detail

template <class T>
class Task {
 public:
  using Value = detail::TaskValue<T>;

  TaskStatus status() const {
    std::lock_guard lock(state_->mutex);
    return state_->status;
  }
  /// Ended in any way.
  bool isDone() const { return status() != TaskStatus::pending; }
  /// Ended with a value (neither faulted nor cancelled).
  bool isCompleted() const { return status() == TaskStatus::completed; }
  bool isFaulted() const { return status() == TaskStatus::faulted; }
  bool isCancelled() const { return status() == TaskStatus::cancelled; }

  /// The value of a completed task; throws std::logic_error otherwise.
  const Value& result() const {
    std::lock_guard lock(state_->mutex);
    if (state_->status != TaskStatus::completed)
      throw std::logic_error(std::string("the task has no result: it is ") + taskStatusName(state_->status));
    return *state_->value;
  }
  /// Why a faulted task failed; empty otherwise.
  std::string error() const {
    std::lock_guard lock(state_->mutex);
    return state_->error;
  }

  /// Blocks up to `timeout` for the end; true once ended. Never call it from a frame.
  bool waitFor(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(state_->mutex);
    return state_->ended.wait_for(lock, timeout, [&] { return state_->status != TaskStatus::pending; });
  }

  /// Runs `f(task)` on the thread that ends this task. Returns the task of `f`'s result, which
  /// faults if `f` throws.
  template <class F>
  auto continueWith(F f) const {
    using R = std::invoke_result_t<F&, const Task&>;
    TaskSource<R> next;
    addContinuation([next, f = std::move(f)](const Task& self) mutable { finish(next, f, self); });
    return next.task();
  }

  /// Like continueWith, but `f` runs on the main thread during the frame after this task ends.
  /// `queue` must outlive this task's end.
  template <class F>
  auto continueWithOnMainThread(MainThreadQueue& queue, F f) const {
    using R = std::invoke_result_t<F&, const Task&>;
    TaskSource<R> next;
    addContinuation([&queue, next, f = std::move(f)](const Task& self) mutable {
      queue.post([next, f = std::move(f), self]() mutable { finish(next, f, self); });
    });
    return next.task();
  }

 private:
  friend class TaskSource<T>;
  explicit Task(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) {}

  void addContinuation(std::function<void(const Task&)> continuation) const {
    {
      std::lock_guard lock(state_->mutex);
      if (state_->status == TaskStatus::pending) {
        state_->continuations.push_back(std::move(continuation));
        return;
      }
    }
    continuation(*this);
  }

  template <class R, class F>
  static void finish(TaskSource<R>& next, F& f, const Task& self) {
    try {
      if constexpr (std::is_void_v<R>) {
        f(self);
        next.complete();
      } else {
        next.complete(f(self));
      }
    } catch (const std::exception& e) {
      next.fault(e.what());
    } catch (...) {
      next.fault("the continuation threw something that is not an exception");
    }
  }

  std::shared_ptr<detail::TaskState<T>> state_;
};

/// The producing side of a task. Copies share the task; the first end wins.
template <class T>
class TaskSource {
 public:
  using Value = detail::TaskValue<T>;

  TaskSource() : owner_(std::make_shared<Owner>()) {}

  Task<T> task() const { return Task<T>(owner_->state); }

  /// Each returns false when the task had already ended (and changes nothing then).
  bool complete(Value value = {}) const { return end(owner_->state, TaskStatus::completed, std::move(value), {}); }
  bool fault(std::string why) const { return end(owner_->state, TaskStatus::faulted, std::nullopt, std::move(why)); }
  bool cancel() const { return end(owner_->state, TaskStatus::cancelled, std::nullopt, {}); }

 private:
  using State = detail::TaskState<T>;

  // The last source going away ends a task nobody can end any more.
  struct Owner {
    std::shared_ptr<State> state = std::make_shared<State>();
    ~Owner() { end(state, TaskStatus::cancelled, std::nullopt, {}); }
  };

  static bool end(const std::shared_ptr<State>& state, TaskStatus status, std::optional<Value> value, std::string why) {
    std::vector<std::function<void(const Task<T>&)>> continuations;
    {
      std::lock_guard lock(state->mutex);
      if (state->status != TaskStatus::pending) return false;
      state->status = status;
      state->value = std::move(value);
      state->error = std::move(why);
      continuations = std::exchange(state->continuations, {});
    }
    state->ended.notify_all();
    const Task<T> task(state);
    for (auto& continuation : continuations) continuation(task);
    return true;
  }

  std::shared_ptr<Owner> owner_;
};

}  // namespace nn
