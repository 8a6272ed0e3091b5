#pragma once
// Registers the engine's own component types in the reflection table.
namespace nn {
/// Idempotent; installEngine calls it.
void registerEngineTypes();
}  // namespace nn
