#pragma once
// A trail of footprints that light up one after another, stay for one interval when all are shown,
// vanish together and start again. Runs on scaled time, so it stops while the game is paused.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace nn {

class FootStep : public Component {
 public:
  std::vector<ObjectRef> steps;  ///< the footprints, in walking order
  float speed = 1;               ///< seconds between two footprints (a negative value counts as 0)

  /// Shows the next footprint, or hides them all and starts again once every one is shown. Run
  /// every `speed` seconds by a repeating delayed call from 0.5 s after the component starts.
  void ChangeStep();

  // Its own state, not a scene setting; public only so the reflection table (the console's
  // state and setstate) can name it.
  int counter = 0;  // index of the next footprint to show

 protected:
  void onStart() override;
};

}  // namespace nn
