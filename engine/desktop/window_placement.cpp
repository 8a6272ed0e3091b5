/*
 * Chooses where a window opens and stores that box as four integer preferences. placeWindow()
 * keeps a remembered box on the screen it overlaps most, shrunk and shifted to fit, and otherwise
 * falls back to fittedWindow() on the first screen.
 */
#include "engine/desktop/window_placement.h"

#include <algorithm>
#include <cmath>

#include "engine/core/prefs.h"

namespace nn::desktop {
namespace {

// Shared area in pixels, 0 for boxes that merely touch. Both sides are tested because two negative
// ones would multiply to a positive area.
long long overlap(const WindowBox& a, const WindowBox& b) {
  const long long w = std::min<long long>(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const long long h = std::min<long long>(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}

// Slides [pos, pos + size) into [lo, lo + room); a size larger than the room starts at lo.
int slideInto(int pos, int size, int lo, int room) { return std::max(lo, std::min(pos, lo + room - size)); }

}  // namespace

WindowBox fittedWindow(const WindowBox& usable) {
  const double maxW = std::floor(usable.width * kWindowScreenShare);
  const double maxH = std::floor(usable.height * kWindowScreenShare);
  // The tighter limit decides: maxW 1600 and maxH 800 give a width of 1422, and from it a height
  // of 800, unless the minimums below raise them.
  int w = static_cast<int>(std::min(maxW, std::floor(maxH * 16 / 9)));
  w = std::max(w, kMinWindowWidth);
  const int h = std::max(static_cast<int>(std::lround(w * 9.0 / 16)), kMinWindowHeight);
  return {usable.x + (usable.width - w) / 2, usable.y + (usable.height - h) / 2, w, h};
}

std::optional<WindowBox> placeWindow(const std::optional<WindowBox>& remembered,
                                     const std::vector<WindowBox>& screens) {
  if (screens.empty()) return std::nullopt;
  if (!remembered || remembered->width <= 0 || remembered->height <= 0) return fittedWindow(screens.front());
  const WindowBox& box = *remembered;
  const WindowBox* home = nullptr;
  long long best = 0;
  // On a tie the earlier screen wins.
  for (const WindowBox& s : screens)
    if (const long long o = overlap(box, s); o > best) best = o, home = &s;
  if (!home) return fittedWindow(screens.front());
  WindowBox out;
  // Capping the minimum at the screen's size keeps clamp's bounds in order on a tiny screen.
  out.width = std::clamp(box.width, std::min(kMinWindowWidth, home->width), home->width);
  out.height = std::clamp(box.height, std::min(kMinWindowHeight, home->height), home->height);
  // Needs the final width: x 1500 with width 800 on a 1920 screen at 0 becomes 1120.
  out.x = slideInto(box.x, out.width, home->x, home->width);
  out.y = slideInto(box.y, out.height, home->y, home->height);
  return out;
}

// One missing or non-integer key discards the whole box; sizes are left for placeWindow() to
// check.
std::optional<WindowBox> rememberedWindow(const PreferenceStore& prefs) {
  // A text reads as the fallback, so two fallbacks that disagree tell it from a stored integer.
  for (const char* key : {kWindowXKey, kWindowYKey, kWindowWidthKey, kWindowHeightKey})
    if (!prefs.hasKey(key) || prefs.getInt(key, -1) != prefs.getInt(key, 0)) return std::nullopt;
  return WindowBox{prefs.getInt(kWindowXKey), prefs.getInt(kWindowYKey), prefs.getInt(kWindowWidthKey),
                   prefs.getInt(kWindowHeightKey)};
}

void rememberWindow(PreferenceStore& prefs, const WindowBox& box) {
  prefs.setInt(kWindowXKey, box.x);
  prefs.setInt(kWindowYKey, box.y);
  prefs.setInt(kWindowWidthKey, box.width);
  prefs.setInt(kWindowHeightKey, box.height);
}

}  // namespace nn::desktop
