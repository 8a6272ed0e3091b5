#pragma once
// Reflection entries of the ambient motions, the head look-at and the music keeper.

namespace nn {
/// Registers MoveUpDown, ScalingObject, HeadLookAt and BgSoundController with every field and
/// operation (once; later calls do nothing).
void registerAmbientTypes();
}  // namespace nn
