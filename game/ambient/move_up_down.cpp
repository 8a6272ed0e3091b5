#include "game/ambient/move_up_down.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace nn {

void MoveUpDown::onStart() { posOffset = object().position(); }

void MoveUpDown::onFrame() {
  // The physics clock, not the frame clock, and absolute: the first frame may jump to the curve.
  const double tf = world().clock().fixedTime();
  tempPos = posOffset;
  tempPos.y = posOffset.y +
              amplitude * static_cast<float>(std::sin(3.14159265358979323846 * static_cast<double>(frequency) * tf));
  object().setPosition(tempPos);
}

}  // namespace nn
