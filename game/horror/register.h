#pragma once
// Reflection entries of the horror atmosphere: demon encounters, lightning and flickering lights.

namespace nn {
/// Registers HorrorDemon, Lightning and FlickeringLight with every field and operation (once; later
/// calls do nothing).
void registerHorrorTypes();
}  // namespace nn
