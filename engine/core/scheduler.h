#pragma once
// Delayed calls by operation name and timed routines, each owned by a component.
// Delayed calls run on the game clock and keep running while their object is
// inactive; routines stop when their object is deactivated. Both die with
// their component.
#include <deque>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace nn {

class Component;
class World;

class Scheduler {
 public:
  explicit Scheduler(World& world) : world_(world) {}

  /// Schedules operation `op` of `owner` at game time now+delay, then every `interval` (< 0: once).
  void addCall(Component& owner, const std::string& op, double delay, double interval);
  /// Cancels the owner's pending calls of `op` (all of them when `op` is empty).
  void cancel(const Component& owner, const std::string& op);
  bool pending(const Component& owner, const std::string& op) const;

  /// Runs the routine's first step now and keeps it until it finishes.
  RoutineId start(Component& owner, Routine routine);
  void stop(RoutineId id);
  /// Stops every routine of `owner`.
  void stopRoutines(const Component& owner);
  /// Forgets everything the owner had scheduled (it is being destroyed).
  void forget(const Component& owner);

  /// Runs due delayed calls (in due order), then resumes due routines; the world's timer phase.
  void run();
  size_t callCount() const { return calls_.size(); }
  size_t routineCount() const { return routines_.size(); }

 private:
  struct Call {
    Component* owner;
    std::weak_ptr<const bool> alive;
    std::string op;
    double due, interval;
    std::uint64_t order;
    bool cancelled = false;
  };
  struct Entry {
    RoutineId id;
    Component* owner;
    std::weak_ptr<const bool> alive;
    Routine routine;
    double until = 0;
    std::int64_t frame = 0;
  };
  bool step(Entry& e);  // resumes once; false when the routine is over
  void arm(Entry& e);
  World& world_;
  std::vector<Call> calls_;
  std::deque<Entry> routines_;  // a deque: routines may start routines while one runs
  std::uint64_t order_ = 0;
  RoutineId nextRoutine_ = 1;
};

}  // namespace nn
