/*
 * Resolves where an interface object sits by recursing up its parents to the root canvas or,
 * without one, to the bare screen; each RectTransform then places itself inside its parent's
 * frame. A frame carries the rectangle and the accumulated scale, which is all a child needs from
 * above. Nothing is cached here, so each call reflects the current transforms and screen size and
 * costs a walk up the hierarchy.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace nn {

namespace {

Rect screenOf(const GameObject& object) {
  const Application& app = object.world().app();
  return {0, 0, static_cast<float>(app.screenWidth()), static_cast<float>(app.screenHeight())};
}

// A negative scale mirrors the rectangle; keep its size positive for hit tests and drawing.
Rect normalized(Rect r) {
  // x = 100 with width -40 becomes x = 60 with width 40, the same span.
  if (r.width < 0) {
    r.x += r.width;
    r.width = -r.width;
  }
  if (r.height < 0) {
    r.y += r.height;
    r.height = -r.height;
  }
  return r;
}

// Starts at the parent, so a canvas on the object itself does not count; that is how callers tell
// a root canvas from a nested one.
bool hasCanvasAbove(const GameObject& object) {
  for (const GameObject* o = object.parent(); o; o = o->parent())
    if (o->getComponent<Canvas>()) return true;
  return false;
}

// The pivot's place before anchoredPosition: inside the anchor box at the pivot's fractions.
Vec2 anchorPivot(const RectTransform& t, const UiFrame& parent) {
  // With equal anchors the box is a point and the pivot drops out. Anchors 0 and 1 across a 200 px
  // parent at x = 0 with pivot 0.25 give 50.
  const Rect& p = parent.rect;
  Vec2 lo{p.x + p.width * t.anchorMin.x, p.y + p.height * t.anchorMin.y};
  Vec2 hi{p.x + p.width * t.anchorMax.x, p.y + p.height * t.anchorMax.y};
  return {lo.x + (hi.x - lo.x) * t.pivot.x, lo.y + (hi.y - lo.y) * t.pivot.y};
}

UiFrame parentFrameOf(const GameObject& object) {
  if (const GameObject* p = object.parent()) return frameOf(*p);
  return {screenOf(object), {1, 1}};
}

}  // namespace

float Canvas::scaleFactor(int width, int height) const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || width <= 0 || height <= 0) return 1.0f;
  float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  float logW = std::log2(static_cast<float>(width) / referenceResolution.x);
  float logH = std::log2(static_cast<float>(height) / referenceResolution.y);
  // Blending logarithms lets opposite ratios cancel: a screen twice as wide and half as high as
  // the reference gives 1 at match 0.5, where a plain average would give 1.25.
  return std::exp2(logW + (logH - logW) * m);
}

UiFrame RectTransform::layout(const UiFrame& parent) const {
  const Rect& p = parent.rect;
  Vec2 box{p.width * (anchorMax.x - anchorMin.x), p.height * (anchorMax.y - anchorMin.y)};
  Vec2 at = anchorPivot(*this, parent);
  at = {at.x + anchoredPosition.x * parent.scale.x, at.y + anchoredPosition.y * parent.scale.y};
  Vec3 local = object().localScale();
  // The anchor box is already in screen pixels; only sizeDelta needs the parent's scale. A 400 px
  // parent at scale 2, anchors 0 and 1 and sizeDelta -20 give 400 - 40 = 360.
  Vec2 size{(box.x + sizeDelta.x * parent.scale.x) * local.x, (box.y + sizeDelta.y * parent.scale.y) * local.y};
  // The pivot stays at `at` whatever the local scale, so a negative scale mirrors around it: at
  // 100, pivot 0.25 and size -40 give x = 110, normalized to 70..110.
  Rect r{at.x - size.x * pivot.x, at.y - size.y * pivot.y, size.x, size.y};
  return {normalized(r), {parent.scale.x * local.x, parent.scale.y * local.y}};
}

Rect RectTransform::screenRect() const { return rectOf(object()); }

Vec2 RectTransform::screenPosition() const {
  // frameOf() ignores a root canvas's RectTransform, so its anchors and offset say nothing about
  // its place; the screen's centre is returned.
  if (object().getComponent<Canvas>() && !hasCanvasAbove(object())) return rectOf(object()).center();
  UiFrame parent = parentFrameOf(object());
  Vec2 at = anchorPivot(*this, parent);
  return {at.x + anchoredPosition.x * parent.scale.x, at.y + anchoredPosition.y * parent.scale.y};
}

void RectTransform::setScreenPosition(Vec2 screenPx) {
  UiFrame parent = parentFrameOf(object());
  Vec2 at = anchorPivot(*this, parent);
  auto solve = [](float want, float base, float scale, float keep) {
    // Under a parent scaled to zero no offset can move the pivot, so the old value is kept rather
    // than dividing by zero.
    return std::fabs(scale) > 1e-9f ? (want - base) / scale : keep;
  };
  anchoredPosition = {solve(screenPx.x, at.x, parent.scale.x, anchoredPosition.x),
                      solve(screenPx.y, at.y, parent.scale.y, anchoredPosition.y)};
}

UiFrame frameOf(const GameObject& object) {
  if (const Canvas* canvas = object.getComponent<Canvas>(); canvas && !hasCanvasAbove(object)) {
    const Application& app = object.world().app();
    float f = canvas->scaleFactor(app.screenWidth(), app.screenHeight());
    return {screenOf(object), {f, f}};
  }
  UiFrame parent = parentFrameOf(object);
  if (const RectTransform* t = object.getComponent<RectTransform>()) return t->layout(parent);
  return parent;
}

Rect rectOf(const GameObject& object) { return frameOf(object).rect; }

Canvas* rootCanvasOf(const GameObject& object) {
  Canvas* found = nullptr;
  // Goes on to the top instead of stopping at the first hit, so the last canvas found is the
  // outermost.
  for (const GameObject* o = &object; o; o = o->parent())
    if (Canvas* c = o->getComponent<Canvas>()) found = c;
  return found;
}

}  // namespace nn
