// Reflection entries of the horror atmosphere: demon encounters, lightning and flickering lights.
#include "game/horror/register.h"

#include <mutex>

#include "engine/core/type_builder.h"
#include "engine/runtime/engine_types.h"
#include "game/horror/dread_view.h"
#include "game/horror/flickering_light.h"
#include "game/horror/horror_demon.h"
#include "game/horror/lightning.h"
#include "game/horror/linked_lights.h"

namespace nn {

namespace {

// The strings are the names under which the registry knows each type and member, kept apart from
// the C++ identifiers; renaming a member in code leaves its string as it was until it is changed
// here too.
void addHorrorTypes() {
  TypeRegistry& r = typeRegistry();
  r.add<HorrorDemon, Component>("HorrorDemon")
      .field("demon", &HorrorDemon::demon)
      .field("demonSound", &HorrorDemon::demonSound)
      .field("isNear", &HorrorDemon::isNear)
      .field("countdownTimer", &HorrorDemon::countdownTimer)
      .field("currentDemon", &HorrorDemon::currentDemon)
      .field("oneTimeCheck", &HorrorDemon::oneTimeCheck)
      .field("demonNumber", &HorrorDemon::demonNumber)
      .field("isDone", &HorrorDemon::isDone);
  // Only the scene's settings are listed. The captured full intensity and the two routines stay
  // private, and the thunder delays and the glow share are compile-time constants, so none of them
  // can be reached by name.
  r.add<Lightning, Component>("Lightning")
      .field("offmin", &Lightning::offmin)
      .field("offMax", &Lightning::offMax)
      .field("onMin", &Lightning::onMin)
      .field("onMax", &Lightning::onMax)
      .field("light", &Lightning::light)
      .field("thunderSounds", &Lightning::thunderSounds)
      .field("audioSource", &Lightning::audioSource);
  r.add<FlickeringLight, Component>("FlickeringLight")
      .field("waveform", &FlickeringLight::waveform)
      .field("baseStart", &FlickeringLight::baseStart)
      .field("amplitude", &FlickeringLight::amplitude)
      .field("phase", &FlickeringLight::phase)
      .field("frequency", &FlickeringLight::frequency)
      .field("originalColor", &FlickeringLight::originalColor)
      .field("light", &FlickeringLight::light)
      .op("EvalWave", &FlickeringLight::EvalWave);
  // The last two entries are operations, called by name, while the first three are fields.
  r.add<DreadView, Component>("DreadView")
      .field("effects", &DreadView::effects)
      .field("heartbeat", &DreadView::heartbeat)
      .field("attackers", &DreadView::attackers)
      .op("strength", &DreadView::strength)
      .op("attackTime", &DreadView::attackTime);
  r.add<LinkedLights, Component>("LinkedLights")
      .field("leader", &LinkedLights::leader)
      .field("lights", &LinkedLights::lights);
}

}  // namespace

// Concurrent callers wait until the first has finished, so each returns with the types in place.
void registerHorrorTypes() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Engine types go first, because the entries added next build on engine classes such as
    // Component, Light and AudioSource.
    registerEngineTypes();
    addHorrorTypes();
  });
}

}  // namespace nn
