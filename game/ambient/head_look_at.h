#pragma once
// Turns an animated character's head and eyes towards a target object during its animator's
// look-at pass. The grab system switches it off while the baby is carried. The animator must run
// its look-at pass (ikEnabled); the component warns at start when it does not.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace nn {

class Animator;

class HeadLookAt : public Component {
 public:
  Ref<Animator> anim;  ///< the animator on the same object, taken when the component starts
  ObjectRef target;    ///< what the head looks at

 protected:
  /// Takes the Animator of this object (an error without one) and joins its look-at pass.
  void onStart() override;
  /// Leaves the animator's look-at pass.
  void onDestroy() override;

 private:
  /// One look-at pass: full weight (body 0.5, head 1, eyes 0.5, clamp 0.5) at the target.
  void lookAtTarget();

  int hook = 0;  // the animator's pass hook, 0 while none
};

}  // namespace nn
