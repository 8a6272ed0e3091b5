#pragma once
// What a sound says in the captions: put beside an AudioSource, it names what the player hears
// ("[Baby crying]") while any sound of that source plays. A directional caption adds where the
// source is from the listener, or reads `behind` instead when the source is behind.
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace nn {

class SoundCaption : public Component {
 public:
  std::string caption;
  /// Adds " (left)", " (right)" or " (behind)" from where the source is.
  bool directional = false;
  /// Shown instead when the source is behind; empty: caption + " (behind)".
  std::string behind;
};

/// Where `source` is from a listener at `position` facing along `rotation`'s +Z (+X right),
/// on the ground plane: "left", "right" or "behind"; "" ahead or too near to tell.
std::string soundDirection(Vec3 position, Quat rotation, Vec3 source);

/// The caption line of `caption` for a source in `direction` (soundDirection's answer).
std::string captionLine(const SoundCaption& caption, const std::string& direction);

}  // namespace nn
