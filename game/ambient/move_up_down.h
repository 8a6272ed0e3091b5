#pragma once
// Bobs an object up and down on a sine of the physics clock around its starting world position.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace nn {

class MoveUpDown : public Component {
 public:
  /// Height of the bob above and below the start, in world units.
  float amplitude = 0.5f;
  /// Bob speed: one full up-and-down cycle takes 2 / frequency seconds.
  float frequency = 1;

  // Its own state, not a scene setting; public only so the reflection table (the console's
  // state and setstate) can name it.
  Vec3 posOffset;  // world position at start
  Vec3 tempPos;    // the position being written

 protected:
  /// Remembers the world position.
  void onStart() override;
  /// Height = start + amplitude * sin(pi * frequency * time of the latest physics step).
  void onFrame() override;
};

}  // namespace nn
