#include "engine/ui/selectable.h"

namespace nn {

Color Selectable::tint() const {
  if (!interactable) return disabledColor;
  if (pressed_) return pressedColor;
  if (hovered_) return hoveredColor;
  return normalColor;
}

void Selectable::onDisable() {
  // A hidden control must not come back showing a stale hover or press.
  hovered_ = false;
  pressed_ = false;
}

}  // namespace nn
