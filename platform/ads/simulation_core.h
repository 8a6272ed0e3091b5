#pragma once
// The clock, the timetable and the delivery thread behind the simulated ad networks. Every piece
// of simulation state is guarded by mutex(); handlers of the game run under the delivery lock
// and never with mutex() held, so they may call back into the networks.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/ads/ads_config.h"

namespace nn {
class Log;
class MainThreadQueue;
}  // namespace nn

namespace nn::adnet::detail {

class SimulationCore : public std::enable_shared_from_this<SimulationCore> {
 public:
  /// `queue` is required with Delivery::MainThread. A manual clock moves only with advance().
  SimulationCore(Delivery delivery, MainThreadQueue* queue, bool manualClock, Log* log);
  ~SimulationCore();
  SimulationCore(const SimulationCore&) = delete;
  SimulationCore& operator=(const SimulationCore&) = delete;

  /// Starts the delivery thread; once, after construction (it needs shared_from_this).
  void start();
  /// Stops the thread and drops what is pending; when it returns no handler runs again. Never
  /// from inside a handler.
  void stop();

  std::mutex& mutex() { return mutex_; }
  /// Seconds on the simulation's clock; with mutex() held.
  double nowLocked() const;
  double now() const;
  /// Moves the clock forward, then waits as settle() does.
  void advance(double seconds);
  /// Waits until everything due by now has been delivered (worker) or posted (main thread).
  /// Returns at once on the delivery thread.
  void settle();

  /// With mutex() held: runs `call` `delay` seconds from now (from its own time inside a step)
  /// where events are delivered, under
  /// the delivery lock and without mutex(). Calls due at the same time keep their order.
  void schedule(double delay, std::function<void()> call);
  /// With mutex() held: runs `step` `delay` seconds from now on the delivery thread with mutex()
  /// held (a change of simulation state, such as the viewer leaving an ad on their own).
  void scheduleStep(double delay, std::function<void()> step);

  /// Held while a handler runs; taken by destroy() so that it waits for a running handler.
  std::recursive_mutex& deliveryMutex() { return delivery_; }

 private:
  struct Entry {
    bool step = false;
    std::function<void()> fn;
  };
  void run();
  void dispatch(std::function<void()> call);
  void runGuarded(const std::function<void()>& call);
  bool idleLocked() const;
  // What a delay counts from: the due time of the step that is running (so a step's follow-ups
  // keep their place when the clock jumps past several steps at once), else now.
  double baseLocked() const;

  const Delivery delivery_mode_;
  MainThreadQueue* queue_;
  const bool manual_;
  Log* log_;
  const std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();

  mutable std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::multimap<std::pair<double, std::uint64_t>, Entry> pending_;
  std::uint64_t seq_ = 0;
  double offset_ = 0;
  bool started_ = false, stopping_ = false, busy_ = false, inStep_ = false;
  double stepDue_ = 0;
  std::thread worker_;
  std::thread::id workerId_;
  std::mutex join_;

  std::recursive_mutex delivery_;
  bool stopped_ = false;  // guarded by delivery_
};

}  // namespace nn::adnet::detail
