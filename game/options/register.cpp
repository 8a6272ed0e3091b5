// Reflection entries of the options screen, its lines, the first-start screen and the captions.
#include "game/options/register.h"

#include <mutex>

#include "engine/core/type_builder.h"
#include "engine/runtime/engine_types.h"
#include "game/options/brightness_swatch.h"
#include "game/options/caption_board.h"
#include "game/options/key_binding_row.h"
#include "game/options/option_row.h"
#include "game/options/options_menu.h"
#include "game/options/sound_caption.h"

namespace nn {

namespace {

// Lists each component's fields and operations under text names. The names are separate from the
// C++ members: renaming a member here does not rename its entry, and data or callers using the
// text name depend on it staying the same.
void addOptionTypes() {
  TypeRegistry& r = typeRegistry();
  using M = OptionsMenu;
  r.add<M, Component>("OptionsMenu")
      .field("panel", &M::panel)
      .field("pages", &M::pages)
      .field("btnSound", &M::btnSound)
      .field("calibration", &M::calibration)
      .op("open", &M::open)
      .op("close", &M::close)
      .op("showPage", &M::showPage)
      .op("restoreDefaults", &M::restoreDefaults)
      .op("closeCalibration", &M::closeCalibration);
  r.add<OptionRow, Component>("OptionRow")
      .field("option", &OptionRow::option)
      .field("value", &OptionRow::value)
      .op("increase", &OptionRow::increase)
      .op("decrease", &OptionRow::decrease);
  // The waiting flag is listed along with the settings, so it can be reached by name too.
  r.add<KeyBindingRow, Component>("KeyBindingRow")
      .field("action", &KeyBindingRow::action)
      .field("value", &KeyBindingRow::value)
      .field("waiting", &KeyBindingRow::waiting)
      .op("rebind", &KeyBindingRow::rebind);
  r.add<BrightnessSwatch, Component>("BrightnessSwatch")
      .field("image", &BrightnessSwatch::image)
      .field("baseColor", &BrightnessSwatch::baseColor);
  // CaptionBoard looks for this component on each playing source.
  r.add<SoundCaption, Component>("SoundCaption")
      .field("caption", &SoundCaption::caption)
      .field("directional", &SoundCaption::directional)
      .field("behind", &SoundCaption::behind);
  r.add<CaptionBoard, Component>("CaptionBoard").field("text", &CaptionBoard::text);
}

}  // namespace

void registerOptionTypes() {
  // Callers may ask for registration repeatedly; the entries are added once. A caller arriving on
  // another thread meanwhile waits until the first has finished, and if registration throws, the
  // next call tries again.
  static std::once_flag once;
  std::call_once(once, [] {
    // The engine's types go first, since the entries added next build on Component and engine
    // field types.
    registerEngineTypes();
    addOptionTypes();
  });
}

}  // namespace nn
