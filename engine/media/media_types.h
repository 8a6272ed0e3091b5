#pragma once
// Reflection entries of the camera, light, audio source and animator components.
namespace nn {
class TypeRegistry;
/// Registers Camera, Light, AudioSource and Animator with their fields and operations; idempotent.
void registerMediaTypes(TypeRegistry& registry);
}  // namespace nn
