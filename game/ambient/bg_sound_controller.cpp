#include "game/ambient/bg_sound_controller.h"

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace nn {

void BgSoundController::onCreate() {
  if (BgSoundController* kept = instance.get(); kept && kept != this) {
    // Deactivated at once, so nothing on it or below it wakes up (its sound would try to start)
    // before it goes at the end of the frame; searches skip it from now on.
    world().destroy(&object());
    object().setActive(false);
    return;
  }
  instance = this;
  world().keepAcrossLoads(&object());
}

void BgSoundController::onDestroy() {
  if (instance.get() == this) instance.reset();
}

}  // namespace nn
