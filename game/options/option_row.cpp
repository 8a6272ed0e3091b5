#include "game/options/option_row.h"

#include <stdexcept>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/options/apply_options.h"
#include "state/player_options.h"

namespace nn {
namespace {

const OptionSpec& specOf(const std::string& key, const GameObject& where) {
  const OptionSpec* spec = findPlayerOption(key);
  if (!spec) throw std::invalid_argument("OptionRow on '" + where.path() + "': no option \"" + key + "\"");
  return *spec;
}

}  // namespace

void OptionRow::onStart() { show(); }

void OptionRow::onFrame() { show(); }

void OptionRow::increase() { step(true); }

void OptionRow::decrease() { step(false); }

void OptionRow::step(bool up) {
  const OptionSpec& spec = specOf(option, object());
  PreferenceStore& prefs = world().prefs();
  writeOption(prefs, spec, steppedOption(spec, readOption(prefs, spec), up));
  applyPlayerOptions(world());
  show();
}

void OptionRow::show() {
  const OptionSpec& spec = specOf(option, object());
  const std::string text = optionText(spec, readOption(world().prefs(), spec));
  if (value->text != text) value->setText(text);
}

}  // namespace nn
