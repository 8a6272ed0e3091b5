#pragma once
// The player's options: each one an integer in the preference store under its own key, with its
// default, range and step, and how the options screen shows it. Key bindings are texts under
// "opt.key.<action>" (the actions of engine/core/input.h). Reading a value never fails: an absent
// key, a text where a number belongs or a number out of range reads as the default or the nearest
// bound, so a hand-edited store cannot break the game.
#include <string>
#include <vector>

namespace nn {

class PreferenceStore;

namespace OptionKeys {
inline constexpr const char* MouseSensitivity = "opt.mouseSensitivity";  // hundredths of a degree per pixel
inline constexpr const char* InvertLook = "opt.invertLook";
inline constexpr const char* PadSensitivity = "opt.padSensitivity";  // degrees per second
inline constexpr const char* MasterVolume = "opt.masterVolume";      // percent
inline constexpr const char* MusicVolume = "opt.musicVolume";
inline constexpr const char* EffectsVolume = "opt.effectsVolume";
inline constexpr const char* Brightness = "opt.brightness";  // percent
inline constexpr const char* ReducedFlashing = "opt.reducedFlashing";
inline constexpr const char* ReducedMotion = "opt.reducedMotion";
inline constexpr const char* Captions = "opt.captions";
inline constexpr const char* Fullscreen = "opt.fullscreen";
inline constexpr const char* Resolution = "opt.resolution";    // index into the choices
inline constexpr const char* FieldOfView = "opt.fieldOfView";  // degrees
/// 1 once the first-start brightness and captions screen was closed; not an option.
inline constexpr const char* Calibrated = "opt.calibrated";
}  // namespace OptionKeys

enum class OptionFormat { Hundredths, DegreesPerSecond, Degrees, Percent, OnOff, Choice };

struct OptionDef {
  std::string key;
  int defaultValue, min, max, step;
  OptionFormat format;
  /// The shown names of the values min..max (Choice only).
  std::vector<std::string> choices;
};

/// Every option, in the order the screen lists them.
const std::vector<OptionDef>& playerOptions();
/// The option under `key`, or null.
const OptionDef* findPlayerOption(const std::string& key);
/// The stored value, or the default when absent or a text; clamped to the range.
int readOption(const PreferenceStore& prefs, const OptionDef& option);
/// readOption of the option under `key`; 0 for a key that is no option.
int readOption(const PreferenceStore& prefs, const std::string& key);
/// Stores `value` clamped to the range, flushed at once.
void writeOption(PreferenceStore& prefs, const OptionDef& option, int value);
/// The value one step up (`up`) or down, stopping at the ends; on-off and choices go round.
int steppedOption(const OptionDef& option, int value, bool up);
/// How the screen shows `value`: "0.08°", "150°/s", "65°", "70%", "On" / "Off" or the choice's name.
std::string optionText(const OptionDef& option, int value);
/// The resolution choice as a share of the window; 0 for "Automatic".
float resolutionScaleOf(int choice);

/// The preference key of an action's key binding: "opt.key." + action.
std::string keyBindingKey(const std::string& action);

/// Removes every option and key binding from the store (flushed), so each reads as its default.
/// The first-start mark stays.
void restoreDefaultOptions(PreferenceStore& prefs);

}  // namespace nn
