/*
 * Turns the hand's press preview into caption opacity, hint text and key label each late frame,
 * working from the caption colours stored at start.
 */
#include "game/interaction/action_button_view.h"

#include "engine/core/world.h"
#include "engine/ui/graphics.h"
#include "game/interaction/simple_grab_system.h"

namespace nn {

namespace {
Color faded(Color c, float share) {
  c.a *= share;
  return c;
}
}  // namespace

void ActionButtonView::onStart() {
  captionColor_ = caption->color;
  captionBackdrop_ = caption->backdrop;
}

void ActionButtonView::onLateFrame() {
  const PressPreview& press = grab->pressPreview();
  const bool acts = press.reach == PressReach::Works;
  const float share = acts || caption->text.empty() ? 1.0f : dimmed;
  // Fades the stored colour, not the current one: otherwise 0.35 would shrink to 0.1225 on the
  // next frame and soon to nothing.
  caption->color = faded(captionColor_, share);
  caption->backdrop = faded(captionBackdrop_, share);
  hint->text = press.reach == PressReach::TooFar ? kMoveCloser : press.words;
  // The key only where a press would act on something the player is shown.
  const bool shown = acts && (!caption->text.empty() || !press.words.empty());
  keys->text = shown ? world().input().buttonLabel("Fire1") : "";
}

}  // namespace nn
