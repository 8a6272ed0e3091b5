#pragma once
// Whether the player is away from the game's window, from its focus and minimise events: a change
// counts once it has held for `settleSeconds`, so a focus flicker (a notification, a window
// manager's shuffle) is neither a departure nor a return. Pure: fed timed events, no window.
//
//   WindowPresence presence;
//   presence.focus(false, now);            // from the window's events
//   if (auto change = presence.update(now)) world.pause(*change);   // every frame
#include <optional>

namespace nn::desktop {

class WindowPresence {
 public:
  explicit WindowPresence(double settleSeconds = 0.5) : settle_(settleSeconds) {}

  /// The window gained (true) or lost (false) the input focus at `now` (seconds).
  void focus(bool focused, double now) {
    focused_ = focused;
    changed(now);
  }
  /// The window was minimised (true) or restored (false) at `now`.
  void minimised(bool minimised, double now) {
    minimised_ = minimised;
    changed(now);
  }
  /// True: the player left (the change to report now); false: the player came back; none:
  /// nothing new settled by `now`.
  std::optional<bool> update(double now);
  /// The settled state.
  bool away() const { return away_; }

 private:
  void changed(double now);
  bool raw() const { return !focused_ || minimised_; }

  double settle_;
  bool focused_ = true, minimised_ = false;
  bool away_ = false;
  bool pendingRaw_ = false;  // raw() as last seen
  double since_ = 0;         // when it last changed
};

}  // namespace nn::desktop
