#include "game/guidance/follow_arrow.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/media/camera.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_system.h"

namespace nn {

namespace {

RectTransform& placementOf(const Image& image) {
  auto* rt = image.object().getComponent<RectTransform>();
  if (!rt)
    throw std::runtime_error("FollowArrow: the indicator '" + image.object().path() +
                             "' has no RectTransform, so it cannot be placed on the screen");
  return *rt;
}

bool overlaps(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

Vec2 FollowArrow::goalPosition() const {
  const Rect rect = rectOf(img->object());
  const Application& app = world().app();
  const int screenW = app.screenWidth(), screenH = app.screenHeight();
  const float hw = rect.width / 2, hh = rect.height / 2;
  const float minX = hw, maxX = static_cast<float>(screenW) - hw;
  const float minY = hh, maxY = static_cast<float>(screenH) - hh;

  const Camera* cam = Camera::main(world());
  if (!cam) throw std::runtime_error("FollowArrow on '" + object().path() + "': the scene has no main camera");
  const Vec3 targetPos = target->position();
  const Vec3 screen = cam->worldToScreenPoint(targetPos + offset);
  Vec2 p{screen.x, screen.y};

  // The projection of a point behind is mirrored through the centre, so the edge opposite to the
  // projected point is the side the target really lies on.
  if (dot(targetPos - object().position(), object().forward()) < 0) {
    p.x = p.x < static_cast<float>(screenW / 2) ? maxX : minX;
    p.y = p.y < static_cast<float>(screenH / 2) ? maxY - topMargin : minY;
  }

  if (p.x < minX)
    p.x = minX;
  else if (p.x > maxX)
    p.x = maxX;
  if (p.y < minY)
    p.y = minY;
  else if (p.y > maxY)
    p.y = maxY;
  return p;
}

std::string FollowArrow::meterText(float distance) {
  return std::to_string(static_cast<long long>(std::trunc(distance))) + "m";
}

void FollowArrow::onFrame() {
  // A panel over the game has the player's attention; the arrow would only show through it.
  GameObject& frame = img->object();
  const bool covered = !world().ui().panelButtons().empty() ||
                       std::any_of(hiddenWhile.begin(), hiddenWhile.end(), [](const ObjectRef& r) {
                         const GameObject* o = r.get();
                         return o && o->activeInHierarchy();
                       });
  if (frame.activeSelf() == covered) frame.setActive(!covered);
  // Before the level points it anywhere (or in a level number that sets nothing up) there is
  // nothing to show the way to.
  if (!target || covered) return;
  RectTransform& rt = placementOf(*img);
  const Vec2 goal = goalPosition();
  const float t = std::clamp(smoothAmount, 0.0f, 1.0f);
  const Vec2 old = rt.screenPosition();
  rt.setScreenPosition(old + (goal - old) * t);
  meter->text = meterText(distance(target->position(), object().position()));
  placeMeter();
}

void FollowArrow::placeMeter() {
  auto* rt = meter->object().getComponent<RectTransform>();
  if (!rt) return;
  if (!meterPlaced_) {
    meterPlaced_ = true;
    meterAbove_ = rt->anchoredPosition;
    meterPivot_ = rt->pivot;
  }
  rt->anchoredPosition = meterAbove_;
  rt->pivot = meterPivot_;
  meter->setEnabled(true);
  GameObject* area = keepOff.get();
  if (!area || !area->activeInHierarchy()) return;
  const Rect off = rectOf(*area);
  if (!overlaps(rectOf(meter->object()), off)) return;
  // Mirrored through the indicator's centre: below it instead of above.
  rt->anchoredPosition = {meterAbove_.x, -meterAbove_.y};
  rt->pivot = {meterPivot_.x, 1 - meterPivot_.y};
  if (overlaps(rectOf(meter->object()), off)) meter->setEnabled(false);
}

}  // namespace nn
