#pragma once
// Reflection entries of the options screen, its lines, the first-start screen and the captions.

namespace nn {
/// Registers OptionsMenu, OptionRow, KeyBindingRow, BrightnessSwatch, SoundCaption and CaptionBoard
/// (once; later calls do nothing).
void registerOptionTypes();
}  // namespace nn
