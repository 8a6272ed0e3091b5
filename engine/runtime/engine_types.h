#pragma once
// Registers the engine's own component types in the reflection table.
namespace nn {
/// Idempotent; the World calls it on construction.
void registerEngineTypes();
}  // namespace nn
