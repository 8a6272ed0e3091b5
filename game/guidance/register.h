#pragma once
// Reflection entries of the objective guidance: the arrow and the footprint trails.

namespace nn {
/// Registers FollowArrow and FootStep with every field and operation (once; later calls do nothing).
void registerGuidanceTypes();
}  // namespace nn
