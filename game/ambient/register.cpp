// Reflection entries of the ambient motions, the head look-at and the music keeper.
#include "game/ambient/register.h"

#include <mutex>

#include "engine/core/type_builder.h"
#include "engine/media/animator.h"
#include "engine/runtime/engine_types.h"
#include "game/ambient/bg_sound_controller.h"
#include "game/ambient/head_look_at.h"
#include "game/ambient/move_up_down.h"
#include "game/ambient/scaling_object.h"

namespace nn {

namespace {

void addAmbientTypes() {
  TypeRegistry& r = typeRegistry();
  // Writing posOffset moves the centre of the bob; tempPos is rebuilt from it on every frame, so a
  // value written there does not last.
  r.add<MoveUpDown, Component>("MoveUpDown")
      .field("amplitude", &MoveUpDown::amplitude)
      .field("frequency", &MoveUpDown::frequency)
      .field("posOffset", &MoveUpDown::posOffset)
      .field("tempPos", &MoveUpDown::tempPos);
  // Writing currScale alone leaves targetScale as it was until the next aim. ChangeSize sets both:
  // from 3, a bigger step gives 4 and a target of 4 times baseScale.
  r.add<ScalingObject, Component>("ScalingObject")
      .field("startSize", &ScalingObject::startSize)
      .field("minSize", &ScalingObject::minSize)
      .field("maxSize", &ScalingObject::maxSize)
      .field("speed", &ScalingObject::speed)
      .field("targetScale", &ScalingObject::targetScale)
      .field("baseScale", &ScalingObject::baseScale)
      .field("currScale", &ScalingObject::currScale)
      .op("ChangeSize", &ScalingObject::ChangeSize);
  // A value given to anim before the component starts is replaced by the object's own Animator.
  r.add<HeadLookAt, Component>("HeadLookAt").field("anim", &HeadLookAt::anim).field("target", &HeadLookAt::target);
  // The kept instance is process-wide state, not a scene setting: no fields.
  r.add<BgSoundController, Component>("BgSoundController");
}

}  // namespace

void registerAmbientTypes() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The engine's entries go in ahead of the ambient ones, which name Component as their base.
    registerEngineTypes();
    addAmbientTypes();
  });
}

}  // namespace nn
