/*
 * Reads the stored options and pushes them into input, audio, display and camera. It keeps nothing
 * itself, so a caller has to write a changed preference before calling, and calling again simply
 * sets the same values.
 */
#include "game/options/apply_options.h"

#include "engine/core/application.h"
#include "engine/core/input.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/media/audio.h"
#include "engine/media/camera.h"
#include "state/player_options.h"

namespace nn {

void applyPlayerOptions(World& world) {
  namespace K = OptionKeys;
  const PreferenceStore& prefs = world.prefs();
  auto value = [&](const char* key) { return readOption(prefs, key); };
  Input& input = world.input();
  LookSettings look;
  // Options are stored as whole numbers, here in hundredths: 15 becomes 0.15 degrees per pixel.
  look.mouseDegreesPerPixel = static_cast<float>(value(K::MouseSensitivity)) / 100.0f;
  look.stickDegreesPerSecond = static_cast<float>(value(K::PadSensitivity));
  look.invertVertical = value(K::InvertLook) != 0;
  input.setLookSettings(look);
  // The default table supplies the list of actions, and its key stands in where none is stored.
  // bindKey() is called only for a key that differs, since binding can also move another action's
  // key.
  for (const auto& [action, fallback] : Input::defaultKeyBindings()) {
    const std::string key = prefs.getString(keyBindingKey(action), fallback);
    if (input.keyBinding(action) != key) input.bindKey(action, key);
  }

  AudioSystem& audio = world.audio();
  audio.setMasterVolume(static_cast<float>(value(K::MasterVolume)) / 100.0f);
  audio.setGroupVolume(kMusicGroup, static_cast<float>(value(K::MusicVolume)) / 100.0f);
  audio.setGroupVolume(kEffectsGroup, static_cast<float>(value(K::EffectsVolume)) / 100.0f);

  DisplaySettings display;
  display.brightness = static_cast<float>(value(K::Brightness)) / 100.0f;
  display.fullscreen = value(K::Fullscreen) != 0;
  display.renderScale = resolutionScaleOf(value(K::Resolution));
  world.app().setDisplay(display);

  // A world without a main camera still gets everything above.
  if (Camera* camera = Camera::main(world)) camera->fieldOfView = static_cast<float>(value(K::FieldOfView));
}

}  // namespace nn
