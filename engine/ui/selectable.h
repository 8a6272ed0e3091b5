#pragma once
// Base of the controls the pointer operates (buttons, sliders): the interactable flag and the
// hover/press state the renderer shows. UiSystem drives the state from the pointer.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace nn {

class UiSystem;
class TypeRegistry;

class Selectable : public Component {
 public:
  /// False greys the control out; it then ignores the pointer and clicks, but still covers what lies behind.
  bool interactable = true;
  /// Tints per state, multiplied into the colour of an Image on the control's own object.
  Color normalColor{1, 1, 1, 1};
  Color hoveredColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  /// The pointer is over the control (and it is the topmost one there).
  bool hovered() const { return hovered_; }
  /// The pointer went down on the control and has not been released.
  bool pressed() const { return pressed_; }
  /// Interactable, enabled and on an object active in the hierarchy.
  bool canInteract() const { return interactable && isActiveAndEnabled(); }
  /// The tint for the current state: disabled, pressed, hovered or normal, in that precedence.
  Color tint() const;

 protected:
  friend class UiSystem;
  /// The pointer went down over the control (screen pixels).
  virtual void pointerDown(Vec2 screenPx) = 0;
  /// The pointer moved while this control holds the press.
  virtual void pointerDrag(Vec2 screenPx) { (void)screenPx; }
  /// The press ended; `over` when the pointer was still over this control.
  virtual void pointerUp(Vec2 screenPx, bool over) = 0;
  void onDisable() override;

 private:
  bool hovered_ = false;
  bool pressed_ = false;
};

}  // namespace nn
