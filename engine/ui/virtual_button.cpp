#include "engine/ui/virtual_button.h"

#include "engine/core/input.h"
#include "engine/core/world.h"

namespace nn {

void VirtualButton::pointerDown(Vec2) {
  if (button.empty()) {
    world().log().warning("VirtualButton on '" + object().path() + "' has no button name; the press does nothing");
    return;
  }
  release();
  held_ = button;
  holding_ = true;
  world().input().queueButton(held_, true);
}

// Released wherever the pointer ends up: a finger sliding off the button still lets go.
void VirtualButton::pointerUp(Vec2, bool) { release(); }

void VirtualButton::onDisable() {
  release();
  Selectable::onDisable();
}

void VirtualButton::release() {
  if (!holding_) return;
  holding_ = false;
  world().input().queueButton(held_, false);
}

}  // namespace nn
