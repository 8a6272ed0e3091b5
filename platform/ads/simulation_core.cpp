/*
 * Runs a timetable of delayed work on one worker thread, against a real or a manually advanced
 * clock. Entries are ordered by due time and then by sequence number; steps run on the worker with
 * the mutex held, while calls go through dispatch, either run there or posted to the main-thread
 * queue. The timetable and clock offset are guarded by the mutex, and handlers by a separate
 * delivery lock. start() must come before anything is delivered, and stop() ends delivery for
 * good.
 */
#include "platform/ads/simulation_core.h"

#include <exception>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"

namespace nn::adnet::detail {

SimulationCore::SimulationCore(Delivery delivery, MainThreadQueue* queue, bool manualClock, Log* log)
    : delivery_mode_(delivery), queue_(queue), manual_(manualClock), log_(log) {
  if (delivery == Delivery::MainThread && !queue)
    throw std::invalid_argument("simulated ad networks: main-thread delivery needs the main-thread queue");
}

SimulationCore::~SimulationCore() { stop(); }

void SimulationCore::start() {
  std::lock_guard lock(mutex_);
  if (started_ || stopping_) return;
  started_ = true;
  // The mutex is still held here, so run() cannot get going before workerId_ is set.
  worker_ = std::thread([this] { run(); });
  workerId_ = worker_.get_id();
}

void SimulationCore::stop() {
  // Declared outside the locked block so that the dropped entries are destroyed after the mutex is
  // released; their captures may need it.
  decltype(pending_) dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    dropped.swap(pending_);
  }
  wake_.notify_all();
  idle_.notify_all();
  // Only stop() touches worker_ after start(), and only one stop() gets past this point.
  std::lock_guard joining(join_);
  if (worker_.joinable()) worker_.join();
  // Work already posted to the main thread checks this before it calls anything.
  std::lock_guard delivery(delivery_);
  stopped_ = true;
}

double SimulationCore::nowLocked() const {
  if (manual_) return offset_;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count() + offset_;
}

double SimulationCore::now() const {
  std::lock_guard lock(mutex_);
  return nowLocked();
}

void SimulationCore::advance(double seconds) {
  {
    std::lock_guard lock(mutex_);
    if (seconds > 0) offset_ += seconds;
    // Nothing due: the thread stays asleep (a headless host advances every frame).
    if (idleLocked()) return;
  }
  wake_.notify_all();
  settle();
}

bool SimulationCore::idleLocked() const {
  // A core that is stopped or not started counts as idle, otherwise settle() would wait for work
  // nobody will do.
  return stopping_ || !started_ || (!busy_ && (pending_.empty() || pending_.begin()->first.first > nowLocked()));
}

void SimulationCore::settle() {
  std::unique_lock lock(mutex_);
  // The worker would be waiting for itself to finish.
  if (std::this_thread::get_id() == workerId_) return;
  wake_.notify_all();
  idle_.wait(lock, [this] { return idleLocked(); });
}

// If the clock jumps from 0 to 10, a step due at 2 that schedules something 3 s later gets 5, not
// 13.
double SimulationCore::baseLocked() const { return inStep_ ? stepDue_ : nowLocked(); }

void SimulationCore::schedule(double delay, std::function<void()> call) {
  // The sequence number breaks ties between equal due times, and a negative delay counts as zero.
  pending_.emplace(std::pair{baseLocked() + std::max(0.0, delay), seq_++}, Entry{false, std::move(call)});
  wake_.notify_all();
}

void SimulationCore::scheduleStep(double delay, std::function<void()> step) {
  pending_.emplace(std::pair{baseLocked() + std::max(0.0, delay), seq_++}, Entry{true, std::move(step)});
  wake_.notify_all();
}

void SimulationCore::run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (!pending_.empty() && pending_.begin()->first.first <= nowLocked()) {
      auto node = pending_.extract(pending_.begin());
      Entry entry = std::move(node.mapped());
      // The entry has left pending_ but is not finished; this keeps settle() waiting while the
      // mutex is released below.
      busy_ = true;
      if (entry.step) {
        inStep_ = true;
        stepDue_ = node.key().first;
        entry.fn();
        inStep_ = false;
        // What the step captured may hold an ad whose destroy() takes the lock.
        lock.unlock();
        entry.fn = nullptr;
        lock.lock();
      } else {
        lock.unlock();
        dispatch(std::move(entry.fn));
        lock.lock();
      }
      busy_ = false;
      continue;
    }
    idle_.notify_all();
    // A manual clock moves only through advance(), which notifies, so a timed wait would gain
    // nothing.
    if (pending_.empty() || manual_) {
      wake_.wait(lock);
    } else {
      const double wait = pending_.begin()->first.first - nowLocked();
      // An early or spurious wake-up is harmless, because the loop compares the due time again.
      wake_.wait_for(lock, std::chrono::duration<double>(wait));
    }
  }
  idle_.notify_all();
}

void SimulationCore::runGuarded(const std::function<void()>& call) {
  std::lock_guard delivery(delivery_);
  if (stopped_) return;
  call();
}

void SimulationCore::dispatch(std::function<void()> call) {
  if (delivery_mode_ == Delivery::MainThread) {
    // The posted work holds the core, so it stays valid after the networks are gone.
    queue_->post([self = shared_from_this(), call = std::move(call)] { self->runGuarded(call); });
    return;
  }
  // An exception leaving the worker's thread function would end the process, so a failing handler
  // is logged and the timetable goes on.
  try {
    runGuarded(call);
  } catch (const std::exception& e) {
    if (log_) log_->error(std::string("ad network handler failed: ") + e.what());
  } catch (...) {
    if (log_) log_->error("ad network handler failed");
  }
}

}  // namespace nn::adnet::detail
