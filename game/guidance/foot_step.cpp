#include "game/guidance/foot_step.h"

#include <string>

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace nn {

void FootStep::onStart() {
  float interval = speed;
  if (interval < 0) {
    world().log().warning("FootStep on '" + object().path() + "': speed " + std::to_string(speed) +
                          " is below 0; the trail advances every frame");
    interval = 0;
  }
  invokeRepeating("ChangeStep", 0.5f, interval);
  for (const ObjectRef& step : steps) step->setActive(false);
}

void FootStep::ChangeStep() {
  // A list shortened from the console while the trail runs must not send us past its end.
  if (counter >= 0 && static_cast<size_t>(counter) < steps.size()) {
    steps[static_cast<size_t>(counter)]->setActive(true);
    ++counter;
    return;
  }
  counter = 0;
  for (const ObjectRef& step : steps) step->setActive(false);
}

}  // namespace nn
