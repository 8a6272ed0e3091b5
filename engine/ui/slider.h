#pragma once
// A horizontal slider, value 0..1. Dragging the pointer across its rectangle sets the value. It keeps
// its optional fill and handle objects placed for the renderer: the fill's anchors span 0..value
// across the slider, the handle's anchors sit at value.
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/ui/button.h"
#include "engine/ui/selectable.h"

namespace nn {

class Slider : public Selectable {
 public:
  /// The value, 0..1 (a value set out of range through the reflection table reads clamped).
  float value() const;
  /// Clamps to 0..1 (NaN reads 0), places the fill and handle, and runs the listeners when the value changed.
  void setValue(float value);
  /// Object whose RectTransform shows the filled part (optional).
  ObjectRef fill;
  /// Object whose RectTransform marks the value (optional).
  ObjectRef handle;

  /// Adds a listener run with the new value whenever setValue changes it.
  UiListenerId onValueChangedAdd(std::function<void(float)> listener);
  void onValueChangedRemove(UiListenerId id);

 protected:
  void onEnable() override;
  void onLateFrame() override { place(); }
  void pointerDown(Vec2 screenPx) override { follow(screenPx); }
  void pointerDrag(Vec2 screenPx) override { follow(screenPx); }
  void pointerUp(Vec2, bool) override {}

 private:
  friend void registerUiTypes(TypeRegistry&);
  void follow(Vec2 screenPx);
  void place();
  float value_ = 0;
  std::vector<std::pair<UiListenerId, std::function<void(float)>>> listeners_;
  UiListenerId nextListener_ = 1;
};

}  // namespace nn
