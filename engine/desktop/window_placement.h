#pragma once
// Where the game's window opens: a 16:9 window that fits the screen it is on, or the size and
// place the player left it at, kept on a screen that still exists. Pure functions of the screens'
// usable areas, so the rule is tested without a display; the desktop runtime asks SDL for the
// areas and keeps the remembered box in the preference store.
#include <optional>
#include <vector>

namespace nn {
class PreferenceStore;
}

namespace nn::desktop {

/// A rectangle in desktop coordinates (y down, as the window system has it).
struct WindowBox {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const WindowBox&) const = default;
};

/// Share of a screen's usable area a new window may take on either axis.
constexpr double kWindowScreenShare = 0.9;
/// The smallest window the interface is laid out for.
constexpr int kMinWindowWidth = 480, kMinWindowHeight = 270;

/// The first window on a screen with this usable area: the largest 16:9 size within
/// kWindowScreenShare of it on both axes (never below the minimum), centred in it.
WindowBox fittedWindow(const WindowBox& usable);

/// Where a remembered window goes among the screens' usable areas (the first is the main screen):
/// on the screen that holds most of it, its size cut to that screen's area and moved fully onto
/// it. A box on no screen any more, or of no size, gets the fitted window of the main screen.
/// Empty when there is no screen at all.
std::optional<WindowBox> placeWindow(const std::optional<WindowBox>& remembered, const std::vector<WindowBox>& screens);

/// Preference keys of the remembered window.
inline constexpr const char* kWindowXKey = "windowX";
inline constexpr const char* kWindowYKey = "windowY";
inline constexpr const char* kWindowWidthKey = "windowWidth";
inline constexpr const char* kWindowHeightKey = "windowHeight";

/// The remembered box, when all four keys hold integers.
std::optional<WindowBox> rememberedWindow(const PreferenceStore& prefs);
/// Writes the box under the four keys (saved with the store's next save).
void rememberWindow(PreferenceStore& prefs, const WindowBox& box);

}  // namespace nn::desktop
