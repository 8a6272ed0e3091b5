#pragma once
// Reflection entries of the horror atmosphere: demon encounters, lightning, flickering lights,
// the ambient motions and the music keeper.

namespace nn {
/// Registers HorrorDemon, Lightning, FlickeringLight, MoveUpDown, ScalingObject and
/// BgSoundController with every field and operation (idempotent; call before loading scenes).
void registerHorrorTypes();
}  // namespace nn
