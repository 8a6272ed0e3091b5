#pragma once
// Reflection entries of the level flow and the level setup.

namespace nn {
/// Registers GamePlayManager and LevelManager with every field and operation (once; later calls
/// do nothing).
void registerLevelTypes();
}  // namespace nn
