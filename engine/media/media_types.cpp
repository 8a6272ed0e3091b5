/*
 * Describes media components to the type registry by binding a text name to a pointer to each
 * listed member. Fields bind data members and ops bind member functions; no component is created
 * and no operation runs here. Camera, Light, AudioSource and Animator are described in place, then
 * two helpers add their own entries to the same registry.
 */
#include "engine/media/media_types.h"

#include "engine/core/type_builder.h"
#include "engine/media/animator.h"
#include "engine/media/audio.h"
#include "engine/media/camera.h"
#include "engine/media/light.h"
#include "engine/media/look.h"
#include "engine/media/view_effects.h"

namespace nn {

void registerMediaTypes(TypeRegistry& r) {
  r.add<Camera, Component>("Camera")
      .field("fieldOfView", &Camera::fieldOfView)
      .field("nearClip", &Camera::nearClip)
      .field("farClip", &Camera::farClip)
      .field("depth", &Camera::depth)
      .field("clearColor", &Camera::clearColor);
  r.add<Light, Component>("Light")
      .field("lightType", &Light::lightType)
      .field("color", &Light::color)
      .field("intensity", &Light::intensity)
      .field("range", &Light::range)
      .field("spotAngle", &Light::spotAngle)
      .field("castShadows", &Light::castShadows)
      .field("pattern", &Light::pattern)
      .field("patternSize", &Light::patternSize);
  // The text name and the C++ member may differ: "volume" binds volume_ and "playOneShot" binds
  // playOneShotOp, so a member can be renamed without changing the name it is registered under.
  r.add<AudioSource, Component>("AudioSource")
      .field("clip", &AudioSource::clip)
      .field("volume", &AudioSource::volume_)
      .field("loop", &AudioSource::loop)
      .field("playOnStart", &AudioSource::playOnStart)
      .field("pitch", &AudioSource::pitch)
      .field("spatial", &AudioSource::spatial)
      .op("play", &AudioSource::play)
      .op("stop", &AudioSource::stop)
      .op("pause", &AudioSource::pause)
      .op("playOneShot", &AudioSource::playOneShotOp)
      .op("isPlaying", &AudioSource::isPlaying)
      .op("time", &AudioSource::time);
  r.add<Animator, Component>("Animator")
      .field("parameters", &Animator::parameters_)
      .field("clips", &Animator::clips)
      .field("ikEnabled", &Animator::ikEnabled)
      .field("head", &Animator::head)
      .field("body", &Animator::body)
      .field("eyes", &Animator::eyes)
      .op("setTrigger", &Animator::setTrigger)
      .op("resetTrigger", &Animator::resetTrigger)
      .op("applyLookAt", &Animator::applyLookAt);
  registerLookType(r);
  // Adds ViewEffects and NearLayer, whose field lists are kept in view_effects.cpp.
  registerViewEffectsTypes(r);
}

}  // namespace nn
