// Reflection entries of the horror atmosphere.
#include "game/horror/horror_types.h"

#include "engine/runtime/engine_types.h"
#include "engine/core/type_builder.h"
#include "game/ambient/bg_sound_controller.h"
#include "game/horror/flickering_light.h"
#include "game/horror/horror_demon.h"
#include "game/horror/lightning.h"
#include "game/ambient/move_up_down.h"
#include "game/ambient/scaling_object.h"

namespace nn {

void registerHorrorTypes() {
  // A plain bool without a lock, unlike the once_flag of the guidance types, so first calls must
  // not overlap on two threads.
  static bool done = false;
  if (done) return;
  // Set before the work, so a call that comes back here during registration returns at once
  // instead of adding the types twice.
  done = true;
  registerEngineTypes();
  TypeRegistry& r = typeRegistry();
  // The running state is writable through these entries, so readers must bear odd values:
  // HorrorDemon::onPhysicsStep ends the sequence on any index from 3 up, and DreadView clamps the
  // index and the timer.
  r.add<HorrorDemon, Component>("HorrorDemon")
      .field("demon", &HorrorDemon::demon)
      .field("demonSound", &HorrorDemon::demonSound)
      .field("isNear", &HorrorDemon::isNear)
      .field("countdownTimer", &HorrorDemon::countdownTimer)
      .field("currentDemon", &HorrorDemon::currentDemon)
      .field("oneTimeCheck", &HorrorDemon::oneTimeCheck)
      .field("demonNumber", &HorrorDemon::demonNumber)
      .field("isDone", &HorrorDemon::isDone);
  // The strings copy the members' spelling exactly, including the lower-case m of offmin beside
  // offMax.
  r.add<Lightning, Component>("Lightning")
      .field("offmin", &Lightning::offmin)
      .field("offMax", &Lightning::offMax)
      .field("onMin", &Lightning::onMin)
      .field("onMax", &Lightning::onMax)
      .field("light", &Lightning::light)
      .field("thunderSounds", &Lightning::thunderSounds)
      .field("audioSource", &Lightning::audioSource);
  // A write to originalColor takes effect on the next frame, as onFrame reads it each time, but
  // onStart replaces a value set earlier. Running EvalWave from here returns the factor without
  // touching the light.
  r.add<FlickeringLight, Component>("FlickeringLight")
      .field("waveform", &FlickeringLight::waveform)
      .field("baseStart", &FlickeringLight::baseStart)
      .field("amplitude", &FlickeringLight::amplitude)
      .field("phase", &FlickeringLight::phase)
      .field("frequency", &FlickeringLight::frequency)
      .field("originalColor", &FlickeringLight::originalColor)
      .field("light", &FlickeringLight::light)
      .op("EvalWave", &FlickeringLight::EvalWave);
  r.add<MoveUpDown, Component>("MoveUpDown")
      .field("amplitude", &MoveUpDown::amplitude)
      .field("frequency", &MoveUpDown::frequency)
      .field("posOffset", &MoveUpDown::posOffset)
      .field("tempPos", &MoveUpDown::tempPos);
  r.add<ScalingObject, Component>("ScalingObject")
      .field("startSize", &ScalingObject::startSize)
      .field("minSize", &ScalingObject::minSize)
      .field("maxSize", &ScalingObject::maxSize)
      .field("speed", &ScalingObject::speed)
      .field("targetScale", &ScalingObject::targetScale)
      .field("baseScale", &ScalingObject::baseScale)
      .field("currScale", &ScalingObject::currScale)
      .op("ChangeSize", &ScalingObject::ChangeSize);
  // The kept instance is process-wide state, not a scene setting: no fields.
  r.add<BgSoundController, Component>("BgSoundController");
}

}  // namespace nn
