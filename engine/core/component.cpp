/*
 * Passes a component's requests on to its world. A changed enabled flag is reported to the world,
 * while delayed calls and routines go to the world's scheduler with this component as owner. All
 * of these go through world_, which starts null, so the component must be attached first.
 */
#include "engine/core/component.h"

#include "engine/core/object.h"
#include "engine/core/scheduler.h"
#include "engine/core/world.h"

namespace nn {

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Stored before the world is told, so code reached from enabledChanged reads the new value.
  enabled_ = enabled;
  world_->enabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !pendingDestroy_ && object_->activeInHierarchy() && !object_->pendingDestroy();
}

void Component::invoke(const std::string& op, float delay) { world_->scheduler().addCall(*this, op, delay, -1); }

void Component::invokeRepeating(const std::string& op, float delay, float interval) {
  world_->scheduler().addCall(*this, op, delay, interval);
}

void Component::cancelInvoke(const std::string& op) {
  // An empty op cancels nothing; dropping all calls is left to the overload without arguments.
  if (!op.empty()) world_->scheduler().cancel(*this, op);
}

void Component::cancelInvoke() { world_->scheduler().cancel(*this, ""); }

bool Component::isInvoking(const std::string& op) const { return world_->scheduler().pending(*this, op); }

RoutineId Component::startRoutine(Routine routine) { return world_->scheduler().start(*this, std::move(routine)); }

void Component::stopRoutine(RoutineId id) { world_->scheduler().stop(id); }

void Component::stopAllRoutines() { world_->scheduler().stopRoutines(*this); }

}  // namespace nn
