#pragma once
// Reflection entries of the camera, light, audio source, animator and look components.
namespace nn {
class TypeRegistry;
/// Registers Camera, Light, AudioSource, Animator and Look with their fields and operations; idempotent.
void registerMediaTypes(TypeRegistry& registry);
}  // namespace nn
