#pragma once
// One key binding on the options screen: `value` shows the key bound to `action`; rebind() waits
// for the next key the player presses and binds it (an action that had that key takes the old one),
// stored at once. Gamepad B, closing the screen or pressing rebind() again gives up waiting.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/graphics.h"

namespace nn {

class KeyBindingRow : public Component {
 public:
  /// A KeyAction name (engine/core/input.h): "walkForward", "action", "pause", "back", ...
  std::string action;
  /// Shows the bound key, or "Press a key..." while waiting.
  Ref<Text> value;

  /// Starts waiting for a key, or stops when already waiting.
  void rebind();

  /// True while waiting for a key (the component's own state).
  bool waiting = false;

 protected:
  void onFrame() override;
  void onDisable() override;

 private:
  void show();
};

}  // namespace nn
