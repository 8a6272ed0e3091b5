#include "game/ambient/scaling_object.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace nn {
namespace {

// Equal within 1e-5 units (squared distance below 1e-10).
bool same(Vec3 a, Vec3 b) {
  const Vec3 d = a - b;
  return dot(d, d) < 1e-10f;
}

// At most `maxStep` along the straight line from `from` to `to`; lands exactly on `to`.
Vec3 moveTowards(Vec3 from, Vec3 to, float maxStep) {
  const Vec3 d = to - from;
  const float dist = length(d);
  if (dist == 0 || (maxStep >= 0 && dist <= maxStep)) return to;
  return from + d / dist * maxStep;
}

}  // namespace

void ScalingObject::onStart() {
  baseScale = object().localScale();
  object().setLocalScale(baseScale * startSize);
  currScale = startSize;
  targetScale = baseScale * startSize;
}

void ScalingObject::aim() { targetScale = baseScale * currScale; }

void ScalingObject::ChangeSize(bool bigger) {
  currScale = std::clamp(currScale + (bigger ? 1.0f : -1.0f), minSize, maxSize);
  aim();
}

void ScalingObject::onFrame() {
  const Vec3 now = moveTowards(object().localScale(), targetScale, speed * world().clock().deltaTime());
  object().setLocalScale(now);
  if (same(now, targetScale)) {
    currScale = std::clamp(currScale - 1, minSize, maxSize);
    aim();
  }
  if (same(now, baseScale)) {
    currScale = std::clamp(currScale + 1, minSize, maxSize);
    aim();
  }
}

}  // namespace nn
