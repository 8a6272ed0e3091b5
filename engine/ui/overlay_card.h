#pragma once
// A card over the whole screen that takes every press while it is up: an interruption from outside
// the scenes (something the host application puts in front of the game), described as plain data
// so that the window draws it and the headless game can read it. One card at a time; whoever shows
// it decides what its button does.
//
//   world.system<OverlayCardHost>().show({.heading = "Notice", .lines = {"first", "second"},
//                                         .button = "Close", .buttonEnabled = true, .onPress = close});
//
// Every EngineWorld has a host. The window draws host.card() over the interface and sends the
// viewer's presses to host.press(); while a card is up nothing else gets input.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world_system.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_system.h"

namespace nn {

struct OverlayCard {
  /// The large line at the top.
  std::string heading{};
  /// Smaller lines under it, one each.
  std::vector<std::string> lines{};
  /// A line set apart below them (a countdown, an outcome); empty for none.
  std::string notice{};
  /// The notice in the accent colour: a moment the viewer should notice.
  bool noticeHighlighted = false;
  /// The button's label, and whether it takes presses yet (drawn greyed while it does not).
  std::string button{};
  bool buttonEnabled = false;
  /// Runs when the enabled button is pressed.
  std::function<void()> onPress{};
  /// A second button beside the first, for a choice between two; empty for none. It takes presses
  /// whenever the first does.
  std::string secondButton{};
  std::function<void()> onSecondPress{};
};

/// Where the parts of a card sit on a screen of `width` x `height` pixels (origin bottom-left).
struct OverlayCardLayout {
  Rect screen, card, heading, lines, notice, button;
  /// Empty unless laid out for two buttons; then `button` is the left one.
  Rect secondButton;
  /// Screen pixels per reference pixel (a 720-pixel-high screen is 1).
  float scale = 1;
};
OverlayCardLayout layoutOverlayCard(int width, int height, bool twoButtons = false);
/// The layout for `card` (one or two buttons).
OverlayCardLayout layoutOverlayCard(const OverlayCard& card, int width, int height);

/// What draws `card` on top of everything else, measured with the given faces; `focused` is the
/// chosen button of a two-button card (framed).
std::vector<UiDrawItem> overlayCardDrawList(const OverlayCard& card, int width, int height, const TextMetrics& regular,
                                            const TextMetrics& bold, int focused = 0);

class OverlayCardHost : public WorldSystem {
 public:
  /// Puts `card` up, in place of any other. A card with other buttons than the one up starts
  /// with the first button chosen.
  void show(OverlayCard card);
  void clear() {
    card_.reset();
    focus_ = 0;
  }
  /// The card that is up, or null.
  const OverlayCard* card() const { return card_ ? &*card_ : nullptr; }
  /// The viewer pressed the chosen button: runs its action when the buttons are enabled; false otherwise.
  bool press() { return press(focus_); }
  /// The viewer pressed button `which` (0 the first, 1 the second).
  bool press(int which);
  /// Chooses the other button of a two-button card (keyboard and gamepad); nothing otherwise.
  void moveFocus();
  /// The chosen button: 0 or 1.
  int focused() const { return focus_; }

 private:
  std::optional<OverlayCard> card_;
  int focus_ = 0;
};

}  // namespace nn
