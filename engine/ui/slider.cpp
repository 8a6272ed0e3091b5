/*
 * Keeps a clamped value, turns pointer positions into it and mirrors it in the anchors of the fill
 * and handle objects. Pointer events and direct calls both pass through setValue, which places the
 * objects before it tells the listeners.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/layout.h"

namespace nn {

namespace {
float unit(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

float Slider::value() const { return unit(value_); }

void Slider::setValue(float value) {
  float old = this->value();
  value_ = unit(value);
  place();
  if (value_ == old) return;
  // Works on a copy, so a listener may add or remove listeners without upsetting the loop.
  auto listeners = listeners_;
  for (auto& [id, fn] : listeners) {
    try {
      fn(value_);
    } catch (const std::exception& e) {
      world().log().error(fmt::format("slider '{}': value listener {} failed: {}", object().path(), id, e.what()));
    }
  }
}

UiListenerId Slider::onValueChangedAdd(std::function<void(float)> listener) {
  UiListenerId id = nextListener_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void Slider::onValueChangedRemove(UiListenerId id) {
  std::erase_if(listeners_, [&](const auto& l) { return l.first == id; });
}

void Slider::onEnable() { place(); }

void Slider::follow(Vec2 screenPx) {
  Rect r = rectOf(object());
  // A slider at x 100, 200 wide, pressed at 150 gives 0.25; a zero width is skipped to avoid
  // dividing by it.
  if (r.width > 0) setValue((screenPx.x - r.x) / r.width);
}

void Slider::place() {
  float v = value();
  if (GameObject* f = fill.get())
    if (auto* t = f->getComponent<RectTransform>()) {
      t->anchorMin.x = 0;
      t->anchorMax.x = v;
    }
  if (GameObject* h = handle.get())
    if (auto* t = h->getComponent<RectTransform>()) t->anchorMin.x = t->anchorMax.x = v;
}

}  // namespace nn
