/*
 * Keeps the player's options in one table and derives reading, writing, stepping, display text and
 * reset from it. Values are clamped to the row's range both on the way into the store and on the
 * way out, so callers get a usable number even from a hand-edited store. Stepping and display only
 * compute; a new value is kept once writeOption() is called with it.
 */
#include "state/player_options.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/input.h"
#include "engine/core/prefs.h"

namespace nn {

const std::vector<OptionDef>& playerOptions() {
  namespace K = OptionKeys;
  using F = OptionFormat;
  // A degree per pixel of 0.15 turns the view round in 2400 counts; 0.08 suits a slow game better.
  static const std::vector<OptionDef> kOptions = {
      {K::MouseSensitivity, 8, 2, 30, 1, F::Hundredths, {}},
      {K::InvertLook, 0, 0, 1, 1, F::OnOff, {}},
      {K::PadSensitivity, 150, 30, 360, 15, F::DegreesPerSecond, {}},
      {K::MasterVolume, 100, 0, 100, 10, F::Percent, {}},
      {K::MusicVolume, 100, 0, 100, 10, F::Percent, {}},
      {K::EffectsVolume, 100, 0, 100, 10, F::Percent, {}},
      {K::Brightness, 100, 50, 200, 10, F::Percent, {}},
      {K::ReducedFlashing, 0, 0, 1, 1, F::OnOff, {}},
      {K::ReducedMotion, 0, 0, 1, 1, F::OnOff, {}},
      {K::Captions, 0, 0, 1, 1, F::OnOff, {}},
      {K::Fullscreen, 0, 0, 1, 1, F::OnOff, {}},
      {K::Resolution, 2, 0, 4, 1, F::Choice, {"Automatic", "25%", "50%", "75%", "100%"}},
      {K::FieldOfView, 65, 50, 100, 5, F::Degrees, {}},
  };
  return kOptions;
}

// The result points into the static table, so callers may keep it and must not free it.
const OptionDef* findPlayerOption(const std::string& key) {
  for (const OptionDef& o : playerOptions())
    if (o.key == key) return &o;
  return nullptr;
}

int readOption(const PreferenceStore& prefs, const OptionDef& option) {
  // A text under the key reads as the fallback, as an absent one does.
  return std::clamp(prefs.getInt(option.key, option.defaultValue), option.min, option.max);
}

int readOption(const PreferenceStore& prefs, const std::string& key) {
  const OptionDef* o = findPlayerOption(key);
  return o ? readOption(prefs, *o) : 0;
}

void writeOption(PreferenceStore& prefs, const OptionDef& option, int value) {
  prefs.setInt(option.key, std::clamp(value, option.min, option.max));
  prefs.save();
}

// The ends differ by format: Resolution at 4 steps up to 5 and goes round to 0, while FieldOfView
// at 100 steps to 105 and stays at 100. Values off the grid are not snapped, so a volume of 95
// steps down to 85.
int steppedOption(const OptionDef& option, int value, bool up) {
  const int next = value + (up ? option.step : -option.step);
  if (option.format == OptionFormat::OnOff || option.format == OptionFormat::Choice) {
    if (next > option.max) return option.min;
    if (next < option.min) return option.max;
    return next;
  }
  return std::clamp(next, option.min, option.max);
}

std::string optionText(const OptionDef& option, int value) {
  char text[32];
  switch (option.format) {
    case OptionFormat::Hundredths:
      // A stored 8 splits into 0 and 08 and shows as 0.08; without the zero padding it would read
      // 0.8.
      std::snprintf(text, sizeof text, "%d.%02d\u00b0", value / 100, value % 100);
      return text;
    case OptionFormat::DegreesPerSecond:
      return std::to_string(value) + "\u00b0/s";
    case OptionFormat::Degrees:
      return std::to_string(value) + "\u00b0";
    case OptionFormat::Percent:
      return std::to_string(value) + "%";
    case OptionFormat::OnOff:
      return value ? "On" : "Off";
    case OptionFormat::Choice: {
      const int i = value - option.min;
      return i >= 0 && i < static_cast<int>(option.choices.size()) ? option.choices[static_cast<size_t>(i)]
                                                                   : std::to_string(value);
    }
  }
  return std::to_string(value);
}

// Indexed by the Resolution option's value, so the order has to match its choices: 3 is "75%" and
// gives 0.75.
float resolutionScaleOf(int choice) {
  static const float kScales[] = {0, 0.25f, 0.5f, 0.75f, 1};
  return kScales[std::clamp(choice, 0, 4)];
}

std::string keyBindingKey(const std::string& action) { return "opt.key." + action; }

// Deletes the keys instead of storing defaults, so a later change to a default in the table still
// takes effect. Bindings are found through Input's default list, and one save() covers all the
// deletions.
void restoreDefaultOptions(PreferenceStore& prefs) {
  for (const OptionDef& o : playerOptions()) prefs.deleteKey(o.key);
  for (const auto& [action, key] : Input::defaultKeyBindings()) prefs.deleteKey(keyBindingKey(action));
  prefs.save();
}

}  // namespace nn
