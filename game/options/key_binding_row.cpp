#include "game/options/key_binding_row.h"

#include "engine/core/input.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "game/options/apply_options.h"
#include "state/player_options.h"

namespace nn {

void KeyBindingRow::rebind() {
  Input& input = world().input();
  if (waiting) {
    input.cancelKeyCapture();
    waiting = false;
  } else {
    // One row waits at a time: another that was waiting gives up.
    for (Component* c : world().findComponents(World::typeOf<KeyBindingRow>()))
      if (c != this) static_cast<KeyBindingRow*>(c)->waiting = false;
    input.startKeyCapture();
    waiting = true;
  }
  show();
}

void KeyBindingRow::onFrame() {
  Input& input = world().input();
  if (waiting) {
    if (std::optional<std::string> key = input.takeCapturedKey()) {
      input.bindKey(action, *key);
      // The swap may have moved another action's key too: store them all.
      PreferenceStore& prefs = world().prefs();
      for (const auto& [name, bound] : input.keyBindings()) prefs.setString(keyBindingKey(name), bound);
      prefs.save();
      applyPlayerOptions(world());
      waiting = false;
    } else if (!input.capturingKey()) {
      waiting = false;  // given up (gamepad B)
    }
  }
  show();
}

void KeyBindingRow::onDisable() {
  if (waiting && world().input().capturingKey()) world().input().cancelKeyCapture();
  waiting = false;
}

void KeyBindingRow::show() {
  const std::string text = waiting ? "Press a key..." : world().input().keyBinding(action);
  if (value && value->text != text) value->setText(text);
}

}  // namespace nn
