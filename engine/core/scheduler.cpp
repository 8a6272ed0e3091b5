/*
 * Holds components' delayed calls and coroutines until the world's clock says they are due, then
 * runs them. A routine is stepped once at start and later from run(), with arm() noting after a
 * step what the next one waits for. Each entry carries a weak token of its owner, which run()
 * checks before following the raw pointer. Stopping a routine just clears the entry's owner, and
 * run() removes such entries at its end.
 */
#include "engine/core/scheduler.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace nn {

namespace {
// Delays arrive as floats (0.1f is a little over 0.1 s); being due this much later still counts as now.
constexpr double kSlack = 1e-5;
}  // namespace

void Scheduler::addCall(Component& owner, const std::string& op, double delay, double interval) {
  if (!owner.type().op(op)) {
    world_.log().error(fmt::format("delayed call: {} has no operation '{}' (object '{}')", owner.type().name, op,
                                   owner.object().path()));
    return;
  }
  // A negative delay counts as 0. The order number breaks ties between equal due times and
  // identifies the call in run().
  calls_.push_back({&owner, owner.aliveToken(), op, world_.clock().time() + std::max(0.0, delay), interval, order_++});
}

void Scheduler::cancel(const Component& owner, const std::string& op) {
  for (Call& c : calls_)
    if (c.owner == &owner && (op.empty() || c.op == op)) c.cancelled = true;
  std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
}

bool Scheduler::pending(const Component& owner, const std::string& op) const {
  return std::any_of(calls_.begin(), calls_.end(),
                     [&](const Call& c) { return !c.cancelled && c.owner == &owner && (op.empty() || c.op == op); });
}

RoutineId Scheduler::start(Component& owner, Routine routine) {
  if (!routine) return 0;
  if (!owner.object().activeInHierarchy()) {
    world_.log().warning(fmt::format("routine not started: object '{}' is inactive", owner.object().path()));
    return 0;
  }
  Entry e{nextRoutine_++, &owner, owner.aliveToken(), std::move(routine)};
  // The first step runs before the entry is stored, so a routine that finishes without waiting
  // never enters the list, though its id is still returned.
  if (!step(e)) return e.id;
  RoutineId id = e.id;
  routines_.push_back(std::move(e));
  return id;
}

void Scheduler::stop(RoutineId id) {
  // Marked, not erased: a routine may stop itself while it runs, and destroying its frame then
  // would be undefined behaviour.
  for (Entry& e : routines_)
    if (e.id == id) e.owner = nullptr;
}

void Scheduler::stopRoutines(const Component& owner) {
  for (Entry& e : routines_)
    if (e.owner == &owner) e.owner = nullptr;
}

void Scheduler::forget(const Component& owner) {
  cancel(owner, "");
  stopRoutines(owner);
}

bool Scheduler::step(Entry& e) {
  bool alive = true;
  world_.guarded(*e.owner, "routine", [&] {
    e.routine.resume();
    alive = !e.routine.done();
  });
  // A throw from resume() skips the assignment above, but such a routine is at its final suspend
  // point and reports done.
  if (e.routine.done()) alive = false;
  if (alive) arm(e);
  return alive;
}

void Scheduler::arm(Entry& e) {
  const Clock& clock = world_.clock();
  switch (e.routine.promise().wait) {
    case Routine::Wait::Scaled:
      e.until = clock.time() + e.routine.promise().duration;
      break;
    case Routine::Wait::Real:
      e.until = clock.realTime() + e.routine.promise().duration;
      break;
    default:
      e.until = 0;
      break;
  }
  // NextFrame needs a higher count than this, so a routine armed in frame 10 resumes in frame 11
  // at the earliest.
  e.frame = clock.frameCount();
}

void Scheduler::run() {
  const Clock& clock = world_.clock();
  double now = clock.time();
  // Delayed calls: a snapshot of the due ones, earliest first, so calls added while running wait a frame.
  std::vector<Call> due;
  for (Call& c : calls_)
    if (!c.cancelled && c.due <= now + kSlack) due.push_back(c);
  std::sort(due.begin(), due.end(),
            [](const Call& a, const Call& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
  for (const Call& d : due) {
    // Looked up again because an earlier call may have cancelled this one or shifted the vector.
    auto it = std::find_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.order == d.order; });
    if (it == calls_.end() || it->cancelled || it->alive.expired()) continue;
    Component* owner = it->owner;
    std::string op = it->op;
    if (it->interval >= 0) {
      // Counted from the old due time, not from now: due at 1.0 with interval 0.1 but run at 1.35,
      // it is next due at 1.1 and catches up one call per frame.
      it->due += std::max(it->interval, 0.0);  // at most once per frame, even with no interval
      it->order = order_++;
    } else {
      // Erased before the call, so the operation can schedule itself again and pending() no longer
      // counts this one.
      calls_.erase(it);
    }
    const OpInfo* info = owner->type().op(op);
    world_.guarded(*owner, op.c_str(), [&] { info->call(*owner, nullptr); });
  }
  std::erase_if(calls_, [](const Call& c) { return c.cancelled || c.alive.expired(); });

  // Routines: resume those whose wait is over; ones started during this loop wait for the next frame.
  size_t count = routines_.size();
  for (size_t i = 0; i < count; ++i) {
    Entry& e = routines_[i];
    if (!e.owner || e.alive.expired()) continue;
    bool ready = false;
    switch (e.routine.promise().wait) {
      case Routine::Wait::Scaled:
        ready = clock.time() >= e.until - kSlack;
        break;
      case Routine::Wait::Real:
        ready = clock.realTime() >= e.until - kSlack;
        break;
      default:
        ready = clock.frameCount() > e.frame;
        break;
    }
    if (ready && !step(routines_[i])) routines_[i].owner = nullptr;
  }
  std::erase_if(routines_, [](const Entry& e) { return !e.owner || e.alive.expired(); });
}

}  // namespace nn
