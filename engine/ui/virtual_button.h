#pragma once
// An on-screen stand-in for a virtual input button (the touch action button): held down while the
// pointer presses its rectangle, so game code reads it through Input like a key or pad button.
#include <string>

#include "engine/ui/selectable.h"

namespace nn {

class VirtualButton : public Selectable {
 public:
  /// The virtual button name it presses, e.g. "Fire1".
  std::string button = "Fire1";

  /// True while this control holds its virtual button down.
  bool holding() const { return holding_; }

 protected:
  void pointerDown(Vec2 screenPx) override;
  void pointerUp(Vec2 screenPx, bool over) override;
  /// A control hidden mid-press lets go, or the button would stay held for good.
  void onDisable() override;

 private:
  void release();
  bool holding_ = false;
  /// The name pressed, so renaming `button` mid-press still releases the right one.
  std::string held_;
};

}  // namespace nn
