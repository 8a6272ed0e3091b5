#include "game/ambient/head_look_at.h"

#include <stdexcept>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/media/animator.h"

namespace nn {

void HeadLookAt::onStart() {
  anim = object().getComponent<Animator>();
  if (!anim) throw std::runtime_error("HeadLookAt on '" + object().path() + "' needs an Animator on the same object");
  // The animator runs the hook only while this component is active and enabled, so the grab
  // system's enable/disable is all it takes to stop and resume the look.
  hook = anim->addIkPassHook(*this, [this] { lookAtTarget(); });
  // The hook is only called from the animator's look-at pass; without it the head silently stays.
  if (!anim->ikEnabled)
    world().log().warning("HeadLookAt on '" + object().path() +
                          "': its Animator has ikEnabled off, so the head never turns to the target");
}

void HeadLookAt::onDestroy() {
  if (Animator* a = anim.get(); a && hook) a->removeIkPassHook(hook);
  hook = 0;
}

void HeadLookAt::lookAtTarget() {
  const Vec3 at = target->position();
  anim->setLookAtWeight(1, 0.5f, 1, 0.5f, 0.5f);
  anim->setLookAtPosition(at);
}

}  // namespace nn
