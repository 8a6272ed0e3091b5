#include "engine/desktop/window_presence.h"

namespace nn::desktop {

void WindowPresence::changed(double now) {
  // Only a change of the combined state restarts the wait: focus lost while minimised is no news.
  if (raw() == pendingRaw_) return;
  pendingRaw_ = raw();
  since_ = now;
}

std::optional<bool> WindowPresence::update(double now) {
  if (pendingRaw_ == away_ || now - since_ < settle_) return std::nullopt;
  away_ = pendingRaw_;
  return away_;
}

}  // namespace nn::desktop
