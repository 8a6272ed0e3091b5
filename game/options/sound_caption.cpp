#include "game/options/sound_caption.h"

#include <cmath>

namespace nn {

std::string soundDirection(Vec3 position, Quat rotation, Vec3 source) {
  // The facing on the ground plane: looking up or down does not turn a sound behind into one ahead.
  Vec3 forward = rotation * Vec3{0, 0, 1};
  if (std::fabs(forward.x) + std::fabs(forward.z) < 1e-3f)
    forward = rotation * Vec3{0, forward.y > 0 ? -1.0f : 1.0f, 0};
  const float flat = std::sqrt(forward.x * forward.x + forward.z * forward.z);
  const float fx = forward.x / flat, fz = forward.z / flat;
  const Vec3 d = source - position;
  const float ahead = d.x * fx + d.z * fz, right = d.x * fz - d.z * fx;
  // Within half a unit the sound is on the player: no side to name.
  if (std::sqrt(ahead * ahead + right * right) < 0.5f) return {};
  const float degrees = std::atan2(right, ahead) * 180.0f / 3.14159265f;
  if (std::fabs(degrees) > 120) return "behind";
  if (degrees > 30) return "right";
  if (degrees < -30) return "left";
  return {};
}

std::string captionLine(const SoundCaption& c, const std::string& direction) {
  if (!c.directional || direction.empty()) return c.caption;
  if (direction == "behind" && !c.behind.empty()) return c.behind;
  return c.caption + " (" + direction + ")";
}

}  // namespace nn
