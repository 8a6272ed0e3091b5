/*
 * Steps one stored option and shows its text. The row holds no copy of the value: both stepping
 * and showing read the preferences, so what is displayed is what is stored.
 */
#include "game/options/option_row.h"

#include <stdexcept>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/options/apply_options.h"
#include "state/player_options.h"

namespace nn {
namespace {

const OptionDef& defOf(const std::string& key, const GameObject& where) {
  const OptionDef* def = findPlayerOption(key);
  // A misspelt key fails at the row's first show(), with the object's path in the message.
  if (!def) throw std::invalid_argument("OptionRow on '" + where.path() + "': no option \"" + key + "\"");
  return *def;
}

}  // namespace

void OptionRow::onStart() { show(); }

void OptionRow::onFrame() { show(); }

void OptionRow::increase() { step(true); }

void OptionRow::decrease() { step(false); }

void OptionRow::step(bool up) {
  const OptionDef& def = defOf(option, object());
  PreferenceStore& prefs = world().prefs();
  // Written first, because applyPlayerOptions() reads the values back from the preferences.
  writeOption(prefs, def, steppedOption(def, readOption(prefs, def), up));
  applyPlayerOptions(world());
  show();
}

void OptionRow::show() {
  const OptionDef& def = defOf(option, object());
  const std::string text = optionText(def, readOption(world().prefs(), def));
  if (value->text != text) value->setText(text);
}

}  // namespace nn
