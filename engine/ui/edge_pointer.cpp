/*
 * Turns its own object about Z toward an angle worked out afresh each late frame from where the
 * indicator's rectangle sits on the screen. The object's current rotation is the only state
 * carried between frames.
 */
#include "engine/ui/edge_pointer.h"

#include <cmath>
#include <numbers>

#include "engine/core/world.h"
#include "engine/ui/layout.h"

namespace nn {

float EdgePointer::wantedAngle() const {
  const GameObject* moving = indicator ? indicator.get() : object().parent();
  if (!moving) return restAngle;
  const UiFrame frame = frameOf(*moving);
  const Rect r = frame.rect;
  const float w = static_cast<float>(world().app().screenWidth()), h = static_cast<float>(world().app().screenHeight());
  const float slack = edgeSlack * frame.scale.y;
  const bool atEdge = r.xMin() <= slack || r.yMin() <= slack || r.xMax() >= w - slack || r.yMax() >= h - slack;
  const Vec2 out = r.center() - Vec2{w / 2, h / 2};
  // At the exact screen centre there is no outward direction, so the resting one stands in.
  if (!atEdge || (out.x == 0 && out.y == 0)) return restAngle;
  return std::atan2(out.y, out.x) * 180.0f / std::numbers::pi_v<float>;
}

void EdgePointer::onLateFrame() {
  const float wanted = wantedAngle();
  const float current = object().localEulerAngles().z;
  // The shorter way round.
  float diff = std::remainder(wanted - current, 360.0f);
  const float step = turnSpeed * world().clock().unscaledDeltaTime();
  // At 540 degrees per second a 1/60 s frame turns at most 9 degrees; a smaller difference is
  // taken whole, so the sprite lands on the angle without overshooting.
  if (turnSpeed > 0 && std::fabs(diff) > step) diff = std::copysign(step, diff);
  object().setLocalEulerAngles({0, 0, current + diff});
}

}  // namespace nn
