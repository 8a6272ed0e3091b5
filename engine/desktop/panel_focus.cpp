/*
 * Keeps one focused button among the panel's buttons and acts on it by queueing pointer positions
 * at its centre. refresh() supplies the candidates that step(), follow() and press() choose from,
 * so it has to run before them. Between a press and its release the focus cannot be moved by
 * step() or follow().
 */
#include "engine/desktop/panel_focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_system.h"

namespace nn::desktop {
namespace {

Vec2 centreOf(const Button& b) { return rectOf(b.object()).center(); }

}  // namespace

void PanelFocus::refresh(const std::vector<Button*>& buttons) {
  buttons_.assign(buttons.begin(), buttons.end());
  if (Button* f = focus_.get(); f && std::find(buttons.begin(), buttons.end(), f) == buttons.end()) focus_.reset();
}

void PanelFocus::step(World& world, Vec2 direction) {
  if (pressing_) return;
  Button* from = focus_.get();
  Button* best = nullptr;
  if (!from) {
    for (const Ref<Button>& b : buttons_)
      if (b && (!best || (b->defaultFocus && !best->defaultFocus))) best = b.get();
  } else {
    const Vec2 c = centreOf(*from);
    const float len = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // A zero direction only serves to pick the first focus, as press() does; an existing focus
    // stays.
    if (len <= 0) return;
    const Vec2 dir = direction * (1 / len);
    float bestScore = std::numeric_limits<float>::max();
    for (const Ref<Button>& ref : buttons_) {
      Button* b = ref.get();
      if (!b || b == from) continue;
      const Vec2 d = centreOf(*b) - c;
      // Going right, a button at offset (100, 0) scores 100 and one at (60, 30) scores 60 + 2 * 30
      // = 120, so the first wins.
      const float along = d.x * dir.x + d.y * dir.y, across = std::fabs(d.x * dir.y - d.y * dir.x);
      // Within about 60 degrees of the direction; sideways distance counts double, so a button
      // straight ahead wins over a nearer one off to the side.
      if (along <= 0 || across > 2 * along) continue;
      if (const float score = along + 2 * across; score < bestScore) bestScore = score, best = b;
    }
  }
  if (!best) return;
  focus_ = best;
  world.ui().queuePointer(centreOf(*best), false);
}

void PanelFocus::follow(Button* button) {
  if (pressing_ || !button) return;
  for (const Ref<Button>& b : buttons_)
    if (b.get() == button) focus_ = button;
}

void PanelFocus::press(World& world, bool down) {
  if (!down) {
    if (!pressing_) return;
    pressing_ = false;
    // Released where the press went down, even if the button has moved or gone since.
    world.ui().queuePointer(pressAt_, false);
    return;
  }
  if (pressing_) return;
  // Still leaves no focus when the panel has no buttons, hence the check below.
  if (!focus_.get()) step(world, {});
  Button* b = focus_.get();
  if (!b) return;
  pressing_ = true;
  pressAt_ = centreOf(*b);
  world.ui().queuePointer(pressAt_, true);
}

void PanelFocus::clear(World& world) {
  // Let go first, so the pointer is not left held down.
  press(world, false);
  focus_.reset();
  buttons_.clear();
}

}  // namespace nn::desktop
